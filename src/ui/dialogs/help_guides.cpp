/*
 * Supplies the translated tab titles and step texts for the help sheet, one list per HelpTab. Both
 * functions switch over the tab and pass every string through tr in the ui::HelpGuide context. A
 * string's exact wording is therefore its translation key, and editing it detaches any existing
 * translation. The help sheet numbers each list from 1 in list order, and makeInstructions feeds
 * the instructions list to the sheet's first tab.
 */
#include "ui/dialogs/help_guides.h"

#include <QCoreApplication>

namespace ui {

namespace {

// The context of these texts in the translations.
struct HelpGuide {
    // Q_DECLARE_TR_FUNCTIONS gives this plain struct a static tr without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(ui::HelpGuide)
};

}  // namespace

// Each enumerator has its own label. The sheet adds its tabs in enum order, so the labels appear
// left to right in the order listed here.
QString helpTabLabel(HelpTab tab) {
    switch (tab) {
        case HelpTab::instructions:
            return HelpGuide::tr("Instructions");
        case HelpTab::safari:
            return HelpGuide::tr("Safari Setup");
        case HelpTab::chrome:
            return HelpGuide::tr("Chrome Setup");
        case HelpTab::firefox:
            return HelpGuide::tr("Firefox Setup");
    }
    // Reached only for a value outside the four enumerators, such as an int cast to HelpTab, and
    // yields an empty label.
    return {};
}

// Returns the steps in reading order, so element 0 is shown as step 1.
QStringList helpGuide(HelpTab tab) {
    switch (tab) {
        case HelpTab::instructions:
            // Seven steps: the first four cover the app's own folder and file commands, and the
            // last three cover the browser extension.
            return {
                HelpGuide::tr(
                    "Select Add (folder icon) to link a Markdown folder. Use Utils → Set Category to group folders "
                    "without moving files. Drag folder rows within a category to reorder them."),
                HelpGuide::tr("Select New to create a Markdown file, or double-click an existing file to edit it."),
                HelpGuide::tr(
                    "Drag files into your preferred order, or use Sort to arrange them A–Z or Z–A. Your order is "
                    "saved and used by all browser extensions, including when inserting or copying selected "
                    "files."),
                HelpGuide::tr("Use the Refresh icon to reload files changed in all linked folders."),
                HelpGuide::tr(
                    "Open Corvanti AI Quillary from your browser’s extensions toolbar or with its assigned keyboard "
                    "shortcut. Recommended: Alt+Shift+Q."),
                HelpGuide::tr("Choose My Prompts or Corvanti Library, select a category, and check prompts. Selections "
                              "remain active as you browse categories. Review the selection count and choose Insert."),
                HelpGuide::tr("Use the copy icon to copy selected content to the clipboard instead."),
            };
        // Safari exists on macOS only; the tab says so and sends the reader on.
        case HelpTab::safari:
            // Two steps only: this tab has no setup of its own and points to the other two setup
            // tabs.
            return {
                HelpGuide::tr(
                    "Safari runs on macOS only. On Linux, Corvanti AI Quillary works with Chrome, Chromium and "
                    "Firefox."),
                HelpGuide::tr("Follow Chrome Setup for Chrome, Chromium, Brave, Vivaldi or Edge, and Firefox Setup for "
                              "Firefox."),
            };
        case HelpTab::chrome:
            // Seven steps in setup order: register the helper, load the extension, pin it, allow
            // site access, insert, optionally check the shortcut, and reconnect if needed. The
            // sheet makes setup steps selectable, so the addresses and commands in them can be
            // copied.
            return {
                HelpGuide::tr(
                    "Register Quillary’s browser helper with Chrome: start the Quillary app once, or run "
                    "quillary browsers install in a terminal. The Debian package registers it for every user."),
                HelpGuide::tr(
                    "Enter chrome://extensions in Chrome’s address bar, turn on Developer mode, choose Load unpacked "
                    "and select the folder of the Corvanti AI Quillary extension (build/extension/chromium, made by "
                    "scripts/build-extension). Chromium, Brave, Vivaldi and Edge work the same way."),
                HelpGuide::tr(
                    "In Chrome, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI "
                    "Quillary and click the pin icon to keep it visible in the toolbar."),
                HelpGuide::tr(
                    "Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access "
                    "to the website if prompted."),
                HelpGuide::tr("Select the prompts you want to use and click Insert to add them to your conversation."),
                HelpGuide::tr("Optional: Enter chrome://extensions/shortcuts in Chrome’s address bar. Find Corvanti AI "
                              "Quillary and review or change its shortcut to Activate the extension. Recommended: "
                              "Alt+Shift+Q, its default (Ctrl+S saves the page in Chrome)."),
                HelpGuide::tr("If Quillary cannot connect, quit and reopen Chrome."),
            };
        case HelpTab::firefox:
            // Follows the same seven-step pattern as the previous tab. Its install step describes
            // two routes: a lasting install where signature checks can be turned off, and a
            // temporary load that lasts until restart.
            return {
                HelpGuide::tr(
                    "Register Quillary’s browser helper with Firefox: start the Quillary app once, or run "
                    "quillary browsers install in a terminal. The Debian package registers it for every user."),
                HelpGuide::tr(
                    "Install the Corvanti AI Quillary extension, build/extension/quillary-companion.xpi (made by "
                    "scripts/build-extension). Firefox ESR, Developer Edition and Nightly take it once "
                    "xpinstall.signatures.required is false in about:config: about:addons → gear → Install Add-on "
                    "From File…. Any Firefox loads it until its next restart through about:debugging → This "
                    "Firefox → Load Temporary Add-on…."),
                HelpGuide::tr(
                    "In Firefox, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI "
                    "Quillary, open its settings menu, and choose Pin to Toolbar."),
                HelpGuide::tr(
                    "Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access "
                    "to the website if prompted."),
                HelpGuide::tr("Select the prompts you want to use and click Insert to add them to your conversation."),
                HelpGuide::tr(
                    "Optional: Enter about:addons in Firefox’s address bar, select Extensions, and choose Manage "
                    "Extension Shortcuts from the gear menu. Review or change the shortcut for Corvanti AI "
                    "Quillary. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Firefox)."),
                HelpGuide::tr("If Quillary cannot connect, quit and reopen Firefox."),
            };
    }
    // Fallback for values outside the enum. The empty list renders as the heading over an empty
    // scroll area.
    return {};
}

}  // namespace ui
