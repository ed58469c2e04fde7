#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DialogIconComponent;

/** The small dark question window of the editor: a title band with a close cross,
    an optional icon, message and one-line text field, and a confirm button with an
    optional cancel button. Shown only through showModernStyledDialog(). */
class ModernStyledDialog : public juce::Component,
                           private juce::Button::Listener,
                           private juce::Timer
{
public:
    /** What the dialog shows. */
    struct Options
    {
        juce::String title { "Dialog" };
        juce::String message;                        // no message line when empty
        juce::String confirmButtonText { "OK" };
        juce::String cancelButtonText { "Cancel" };  // no cancel button when empty
        bool showTextField = false;
        juce::String placeholderText;
        juce::String initialText;
        juce::String fieldLabelText;                 // no caption when empty
        int iconType = 0;                            // 0 none, 1 to 5 a glyph
        bool showIcon = true;                        // the icon row counts in the height even without a glyph
    };

    /** The answer. */
    struct Result
    {
        bool confirmed = false;    // the confirm button or Return ended the dialog
        juce::String text;         // the field's text as typed, only when confirmed with a field

        /** The parent was deleted while the dialog was open (a host closing the editor).
            The dialog was then closed without an answer: confirmed is false, and the
            caller must not touch the parent or anything it owned. */
        bool parentDeleted = false;
    };

    /** Keeps a reference to the options: they must outlive the dialog. */
    explicit ModernStyledDialog (const Options& options);
    ~ModernStyledDialog() override;

    const Result& getResult() const noexcept { return result; }

    /** Gives the text field the keyboard focus with all its text selected, when it is showing. */
    void focusTextField();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;

    /** The close cross: drawn as a text, over the framework's own transparent background. */
    class CloseButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    };

    /** The outlined confirm and cancel buttons, filled light while hovered or pressed. */
    class ModernButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool isHighlighted, bool isDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    };

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback() override; // the text field's delayed focus
    bool isInDragZone (juce::Point<int> position) const;

    const Options& options;

    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::Label fieldLabel;
    juce::TextEditor textField;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton;
    juce::TextButton closeButton;
    std::unique_ptr<DialogIconComponent> icon;
    Result result;
    juce::ComponentDragger dragger;
    std::unique_ptr<CloseButtonLookAndFeel> closeButtonLookAndFeel;
    std::unique_ptr<ModernButtonLookAndFeel> confirmButtonLookAndFeel;
    std::unique_ptr<ModernButtonLookAndFeel> cancelButtonLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernStyledDialog)
};

/** Runs one dialog modally over the parent (dimmed meanwhile) and returns the answer
    once a button, Return or Escape has ended it. Timers and other messages keep running.
    Returns {false, empty} at once for a null parent. When the parent is deleted while the
    dialog is open, the dialog closes and the result says so (Result::parentDeleted). */
ModernStyledDialog::Result showModernStyledDialog (juce::Component* parent, ModernStyledDialog::Options options);
