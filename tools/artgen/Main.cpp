/*
 * Runs the picture generator from the command line. run handles --list before anything else, with
 * no fonts loaded; otherwise it reads the options, loads the fonts and then writes either one
 * composite or a set of pictures. Each output goes through writeFile, and each error goes through
 * fail, whose return value travels back as the exit code. The fonts are loaded before any picture
 * is drawn and are released in main after run has returned.
 */
#include "tools/artgen/ArtCatalogue.h"
#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/BrandArt.h"
#include "tools/artgen/CompositeRenderer.h"
#include "tools/artgen/PanelLayout.h"

#include <iostream>
#include <map>

// Draws the plug-in's pictures.
//
//   ZelvaronArtGen --fonts <dir> --out <dir> [file names...]
//       writes the named pictures (all of them when none are named) into <dir>
//   ZelvaronArtGen --fonts <dir> --composite <file.png> [--proportion p] [--off]
//                  [--width w] [--region x y w h]
//       writes the window as the editor would show it, for checking by eye:
//       at a window width (3818 by default), cut to a region of the design
//   ZelvaronArtGen --list
//       prints every file name with its pixel size

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "ZelvaronArtGen: " << message << std::endl;
        return 1;
    }

    // Writes next to the target, then renames, so an interrupted run leaves no
    // half-written picture that a build would take as up to date.
    bool writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
    {
        const auto temporary = target.getSiblingFile (target.getFileName() + ".partial");
        // A leftover from an interrupted run has to go first, because juce::FileOutputStream
        // appends to a file that exists.
        temporary.deleteFile();

        {
            // The inner block closes the stream before the rename below.
            juce::FileOutputStream stream (temporary);

            if (! stream.openedOk() || ! write (stream))
                return false;

            // Flushing first brings a failure in writing the buffered bytes, such as a full disk,
            // into the status.
            stream.flush();

            if (stream.getStatus().failed())
                return false;
        }

        return temporary.moveFileTo (target);
    }

    bool writePng (const juce::Image& image, const juce::File& target)
    {
        return writeFile (target, [&] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); });
    }

    int writePictures (const juce::File& folder, const juce::StringArray& names)
    {
        if (! folder.createDirectory())
            return fail ("cannot create " + folder.getFullPathName());

        juce::StringArray wanted (names);

        if (wanted.isEmpty())
        {
            for (auto& item : ArtCatalogue::images())
                wanted.add (item.fileName);

            wanted.add (ArtCatalogue::heartFileName);
        }

        for (auto& name : wanted)
        {
            const auto target = folder.getChildFile (name);

            // The heart is SVG text rather than a drawn image, so it branches off before the
            // catalogue lookup and the PNG encoder.
            if (name == ArtCatalogue::heartFileName)
            {
                const auto text = BrandArt::heartSvg();

                if (! writeFile (target, [&] (juce::OutputStream& out) { return out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()); }))
                    return fail ("cannot write " + target.getFullPathName());

                continue;
            }

            const auto* item = ArtCatalogue::find (name);

            if (item == nullptr)
                return fail ("no picture is called " + name);

            const auto image = item->draw();

            // Width and height in the catalogue are what --list prints, so a picture of another
            // size stops the run. Pictures written before it stay in the folder.
            if (image.getWidth() != item->width || image.getHeight() != item->height)
                return fail (name + " came out at the wrong size");

            if (! writePng (image, target))
                return fail ("cannot write " + target.getFullPathName());
        }

        return 0;
    }

    int writeComposite (const juce::File& target, float proportion, bool buttonsOn, int width,
                        juce::Rectangle<int> region)
    {
        std::map<juce::String, juce::Image> drawn;

        auto image = [&] (const juce::String& name)
        {
            // Draws a picture on first request and keeps it, so one the renderer asks for several
            // times is drawn once. A name the catalogue lacks gives a null image, not an error.
            auto found = drawn.find (name);

            if (found == drawn.end())
            {
                const auto* item = ArtCatalogue::find (name);
                found = drawn.emplace (name, item != nullptr ? item->draw() : juce::Image()).first;
            }

            return found->second;
        };

        if (! writePng (CompositeRenderer::render (image, proportion, buttonsOn, width, region), target))
            return fail ("cannot write " + target.getFullPathName());

        return 0;
    }

    int run (const juce::StringArray& args)
    {
        if (args.contains ("--list"))
        {
            for (auto& item : ArtCatalogue::images())
                std::cout << item.fileName << " " << item.width << "x" << item.height << "\n";

            std::cout << ArtCatalogue::heartFileName << " 23x20\n";
            return 0;
        }

        juce::String fonts, out, composite;
        float proportion = 0.5f;
        bool buttonsOn = true;
        int width = PanelLayout::designWidth;
        juce::Rectangle<int> region (PanelLayout::designWidth, PanelLayout::designHeight);
        juce::StringArray names;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // A value option that comes last has no value and falls through to the unknown option
            // branch.
            const bool hasValue = i + 1 < args.size();

            if (arg == "--fonts" && hasValue)
                fonts = args[++i];
            else if (arg == "--out" && hasValue)
                out = args[++i];
            else if (arg == "--composite" && hasValue)
                composite = args[++i];
            else if (arg == "--proportion" && hasValue)
                proportion = args[++i].getFloatValue();
            else if (arg == "--width" && hasValue)
                width = juce::jlimit (16, 4 * PanelLayout::designWidth, args[++i].getIntValue());
            else if (arg == "--region" && i + 4 < args.size())
            {
                // These are x, y, width and height; text that is no number reads as 0. The part
                // outside the design is cut off: with a design 3818 wide, x 3800 and width 100
                // leave 18 columns.
                region = { args[i + 1].getIntValue(), args[i + 2].getIntValue(), args[i + 3].getIntValue(), args[i + 4].getIntValue() };
                region = region.getIntersection ({ PanelLayout::designWidth, PanelLayout::designHeight });
                // Skips the four numbers; the loop's own increment skips the option.
                i += 4;

                if (region.isEmpty())
                    return fail ("the region lies outside the window");
            }
            else if (arg == "--off")
                buttonsOn = false;
            else if (arg.startsWith ("--"))
                return fail ("unknown option " + arg);
            else
                names.add (arg);
        }

        if (fonts.isEmpty() || (out.isEmpty() && composite.isEmpty()))
            return fail ("usage: ZelvaronArtGen --fonts <dir> (--out <dir> [names...] | --composite <file.png>) | --list");

        juce::String error;

        // getChildFile takes an absolute path as it is, so the working directory matters for
        // relative ones only.
        if (! ArtFonts::load (juce::File::getCurrentWorkingDirectory().getChildFile (fonts), error))
            return fail (error);

        const auto cwd = juce::File::getCurrentWorkingDirectory();

        // The composite wins when --out is given as well, and any picture names are then ignored.
        if (composite.isNotEmpty())
            return writeComposite (cwd.getChildFile (composite), proportion, buttonsOn, width, region);

        return writePictures (cwd.getChildFile (out), names);
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // run has returned, and its local images are gone, before the fonts are released. No JUCE
    // application object does the shutdown here, so the objects JUCE registers for deletion at
    // exit are deleted by hand.
    const int result = run (args);
    ArtFonts::release();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
