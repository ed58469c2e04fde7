#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The about box: product and version, the maker's web link and the processor line.
    Closes itself on a click on its surface, on its close cross or on Escape, then
    calls onClose. It is hidden and shown again, never rebuilt. */
class AboutDialog : public juce::Component
{
public:
    static constexpr int width = 450;
    static constexpr int height = 280;

    /** The maker's site: the one place that names it. */
    static juce::URL getWebsiteUrl();

    /** The close cross, brighter while the mouse is over it. */
    class CloseButton : public juce::Component
    {
    public:
        CloseButton();
        ~CloseButton() override;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButton)
    };

    /** The web address; a click opens the site over https and leaves the box open. */
    class WebsiteLabel : public juce::Label
    {
    public:
        WebsiteLabel();
        ~WebsiteLabel() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

        /** How the site is opened: the default browser unless replaced. */
        std::function<void (const juce::URL&)> openUrl;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebsiteLabel)
    };

    AboutDialog();
    ~AboutDialog() override;

    /** Adds the box to the component (the editor's top-level one), centred at its fixed
        size, in front and with the keyboard focus. */
    void showCentredIn (juce::Component& topLevel);

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Called after the box has hidden itself. */
    std::function<void()> onClose;

private:
    void close();
    void takeFocusWhenShowing();

    CloseButton closeButton;
    WebsiteLabel websiteLabel;
    juce::String processorName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};
