#include "ui/dialogs/help_guides.h"

namespace ui {

QString helpTabLabel(HelpTab tab) {
    switch (tab) {
        case HelpTab::instructions:
            return QStringLiteral("Instructions");
        case HelpTab::safari:
            return QStringLiteral("Safari Setup");
        case HelpTab::chrome:
            return QStringLiteral("Chrome Setup");
        case HelpTab::firefox:
            return QStringLiteral("Firefox Setup");
    }
    return {};
}

QStringList helpGuide(HelpTab tab) {
    switch (tab) {
        case HelpTab::instructions:
            return {
                QStringLiteral(
                    "Select Add (folder icon) to link a Markdown folder. Use Utils → Set Category to group folders "
                    "without moving files. Drag folder rows within a category to reorder them."),
                QStringLiteral("Select New to create a Markdown file, or double-click an existing file to edit it."),
                QStringLiteral(
                    "Drag files into your preferred order, or use Sort to arrange them A–Z or Z–A. Your order is "
                    "saved and used by all browser extensions, including when inserting or copying selected "
                    "files."),
                QStringLiteral("Use the Refresh icon to reload files changed in all linked folders."),
                QStringLiteral(
                    "Open Corvanti AI Quillary from your browser’s extensions toolbar or with its assigned keyboard "
                    "shortcut. Recommended: Alt+Shift+Q."),
                QStringLiteral(
                    "Choose My Prompts or Corvanti Library, select a category, and check prompts. Selections "
                    "remain active as you browse categories. Review the selection count and choose Insert."),
                QStringLiteral("Use the copy icon to copy selected content to the clipboard instead."),
            };
        // Safari exists on macOS only; the tab says so and sends the reader on.
        case HelpTab::safari:
            return {
                QStringLiteral(
                    "Safari runs on macOS only. On Linux, Corvanti AI Quillary works with Chrome, Chromium and "
                    "Firefox."),
                QStringLiteral(
                    "Follow Chrome Setup for Chrome, Chromium, Brave, Vivaldi or Edge, and Firefox Setup for "
                    "Firefox."),
            };
        case HelpTab::chrome:
            return {
                QStringLiteral(
                    "Register Quillary’s browser helper with Chrome: start the Quillary app once, or run "
                    "quillary browsers install in a terminal. The Debian package registers it for every user."),
                QStringLiteral(
                    "Enter chrome://extensions in Chrome’s address bar, turn on Developer mode, choose Load unpacked "
                    "and select the folder of the Corvanti AI Quillary extension (build/extension/chromium, made by "
                    "scripts/build-extension). Chromium, Brave, Vivaldi and Edge work the same way."),
                QStringLiteral(
                    "In Chrome, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI "
                    "Quillary and click the pin icon to keep it visible in the toolbar."),
                QStringLiteral(
                    "Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access "
                    "to the website if prompted."),
                QStringLiteral("Select the prompts you want to use and click Insert to add them to your conversation."),
                QStringLiteral(
                    "Optional: Enter chrome://extensions/shortcuts in Chrome’s address bar. Find Corvanti AI "
                    "Quillary and review or change its shortcut to Activate the extension. Recommended: "
                    "Alt+Shift+Q, its default (Ctrl+S saves the page in Chrome)."),
                QStringLiteral("If Quillary cannot connect, quit and reopen Chrome."),
            };
        case HelpTab::firefox:
            return {
                QStringLiteral(
                    "Register Quillary’s browser helper with Firefox: start the Quillary app once, or run "
                    "quillary browsers install in a terminal. The Debian package registers it for every user."),
                QStringLiteral(
                    "Install the Corvanti AI Quillary extension, build/extension/quillary-companion.xpi (made by "
                    "scripts/build-extension). Firefox ESR, Developer Edition and Nightly take it once "
                    "xpinstall.signatures.required is false in about:config: about:addons → gear → Install Add-on "
                    "From File…. Any Firefox loads it until its next restart through about:debugging → This "
                    "Firefox → Load Temporary Add-on…."),
                QStringLiteral(
                    "In Firefox, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI "
                    "Quillary, open its settings menu, and choose Pin to Toolbar."),
                QStringLiteral(
                    "Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access "
                    "to the website if prompted."),
                QStringLiteral("Select the prompts you want to use and click Insert to add them to your conversation."),
                QStringLiteral(
                    "Optional: Enter about:addons in Firefox’s address bar, select Extensions, and choose Manage "
                    "Extension Shortcuts from the gear menu. Review or change the shortcut for Corvanti AI "
                    "Quillary. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Firefox)."),
                QStringLiteral("If Quillary cannot connect, quit and reopen Firefox."),
            };
    }
    return {};
}

}  // namespace ui
