<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>app::CorvantiQuillaryApp</name>
    <message>
        <source>Open Quillary</source>
        <translation>Quillary öffnen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>public_library::text</name>
    <message>
        <source>No published categories yet.</source>
        <translation>Noch keine Kategorien veröffentlicht.</translation>
    </message>
    <message>
        <source>Offline · showing cached catalog</source>
        <translation>Offline · zwischengespeicherter Katalog</translation>
    </message>
    <message>
        <source>Public library unavailable. Refresh to retry.</source>
        <translation>Öffentliche Bibliothek nicht verfügbar. Aktualisieren Sie, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Offline · showing cached prompts</source>
        <translation>Offline · zwischengespeicherte Prompts</translation>
    </message>
    <message>
        <source>Prompts unavailable. Refresh to retry.</source>
        <translation>Prompts nicht verfügbar. Aktualisieren Sie, um es erneut zu versuchen.</translation>
    </message>
</context>
<context>
    <name>ui::CategoryEditorSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Organize Folder</source>
        <translation>Ordner einordnen</translation>
    </message>
    <message>
        <source>Choose an existing category or enter a new path, such as Development / Java. Leave it blank to keep the folder at the top level.</source>
        <translation>Wählen Sie eine vorhandene Kategorie oder geben Sie einen neuen Pfad ein, etwa Entwicklung / Java. Lassen Sie das Feld leer, bleibt der Ordner auf der obersten Ebene.</translation>
    </message>
    <message>
        <source>Category / Subcategory</source>
        <translation>Kategorie / Unterkategorie</translation>
    </message>
    <message>
        <source>Choose Existing Category</source>
        <translation>Vorhandene Kategorie wählen</translation>
    </message>
</context>
<context>
    <name>ui::ConfirmationDialog</name>
    <message>
        <source>Remove Folder?</source>
        <translation>Ordner entfernen?</translation>
    </message>
    <message>
        <source>This removes the linked folder from Quillary. No files or folders are deleted from your computer.</source>
        <translation>Der verknüpfte Ordner wird aus Quillary entfernt. Auf Ihrem Computer werden keine Dateien oder Ordner gelöscht.</translation>
    </message>
    <message>
        <source>Remove Folder</source>
        <translation>Ordner entfernen</translation>
    </message>
    <message>
        <source>Move Markdown File to Trash?</source>
        <translation>Markdown-Datei in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>This moves &quot;%1&quot; to the Trash. It can be recovered from there.</source>
        <translation>„%1“ wird in den Papierkorb verschoben. Dort lässt es sich wiederherstellen.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ui::ContentView</name>
    <message>
        <source>My Prompts</source>
        <translation>Meine Prompts</translation>
    </message>
    <message>
        <source>Unable to update Markdown library</source>
        <translation>Die Markdown-Bibliothek konnte nicht aktualisiert werden</translation>
    </message>
    <message>
        <source>Directory: %1</source>
        <translation>Verzeichnis: %1</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nicht festgelegt</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files · Double-click to edit. Clear search to reorder.</source>
        <translation>
            <numerusform>%1 von %n Datei · Zum Bearbeiten doppelklicken. Zum Umordnen die Suche leeren.</numerusform>
            <numerusform>%1 von %n Dateien · Zum Bearbeiten doppelklicken. Zum Umordnen die Suche leeren.</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to write “%1” in the folder “%2”: %3</source>
        <translation>„%1“ konnte nicht in den Ordner „%2“ geschrieben werden: %3</translation>
    </message>
</context>
<context>
    <name>ui::DetailPane</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Utils</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Set Category…</source>
        <translation>Kategorie festlegen…</translation>
    </message>
    <message>
        <source>Reconnect Folder…</source>
        <translation>Ordner neu verbinden…</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Remove Folder…</source>
        <translation>Ordner entfernen…</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Sort Files</source>
        <translation>Dateien sortieren</translation>
    </message>
    <message>
        <source>A–Z (Ascending)</source>
        <translation>A–Z (aufsteigend)</translation>
    </message>
    <message>
        <source>Z–A (Descending)</source>
        <translation>Z–A (absteigend)</translation>
    </message>
    <message>
        <source>Custom Order</source>
        <translation>Eigene Reihenfolge</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Search All Folders (Ctrl+Shift+F)</source>
        <translation>Alle Ordner durchsuchen (Strg+Umschalt+F)</translation>
    </message>
    <message>
        <source>Search All Folders</source>
        <translation>Alle Ordner durchsuchen</translation>
    </message>
</context>
<context>
    <name>ui::FileListModel</name>
    <message numerus="yes">
        <source>%n chars</source>
        <translation>
            <numerusform>%n Zeichen</numerusform>
            <numerusform>%n Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <source>Move %1 to Trash</source>
        <translation>%1 in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n chars</source>
        <translation>
            <numerusform>%1, %n Zeichen</numerusform>
            <numerusform>%1, %n Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit %1: Return or F2. Delete %1: Delete.</source>
        <translation>%1 bearbeiten: Eingabetaste oder F2. %1 löschen: Entf.</translation>
    </message>
</context>
<context>
    <name>ui::FileListPane</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>ui::FooterBar</name>
    <message>
        <source>Developed by Corvanti LLC · Version %1</source>
        <translation>Entwickelt von Corvanti LLC · Version %1</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
</context>
<context>
    <name>ui::HeaderBand</name>
    <message>
        <source>Organize your prompts and explore the Corvanti Library. Available in Chrome, Chromium and Firefox.</source>
        <translation>Ordnen Sie Ihre Prompts und entdecken Sie die Corvanti Library. Verfügbar für Chrome, Chromium und Firefox.</translation>
    </message>
</context>
<context>
    <name>ui::HelpGuide</name>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Safari Setup</source>
        <translation>Safari einrichten</translation>
    </message>
    <message>
        <source>Chrome Setup</source>
        <translation>Chrome einrichten</translation>
    </message>
    <message>
        <source>Firefox Setup</source>
        <translation>Firefox einrichten</translation>
    </message>
    <message>
        <source>Select Add (folder icon) to link a Markdown folder. Use Utils → Set Category to group folders without moving files. Drag folder rows within a category to reorder them.</source>
        <translation>Wählen Sie „Hinzufügen“ (Ordnersymbol), um einen Markdown-Ordner zu verknüpfen. Mit „Extras“ → „Kategorie festlegen…“ gruppieren Sie Ordner, ohne Dateien zu verschieben. Ziehen Sie Ordnerzeilen innerhalb einer Kategorie, um sie neu anzuordnen.</translation>
    </message>
    <message>
        <source>Select New to create a Markdown file, or double-click an existing file to edit it.</source>
        <translation>Wählen Sie „Neu“, um eine Markdown-Datei anzulegen, oder doppelklicken Sie auf eine vorhandene Datei, um sie zu bearbeiten.</translation>
    </message>
    <message>
        <source>Drag files into your preferred order, or use Sort to arrange them A–Z or Z–A. Your order is saved and used by all browser extensions, including when inserting or copying selected files.</source>
        <translation>Ziehen Sie Dateien in die gewünschte Reihenfolge oder ordnen Sie sie mit „Dateien sortieren“ von A–Z oder Z–A. Ihre Reihenfolge wird gespeichert und von allen Browsererweiterungen verwendet, auch beim Einfügen oder Kopieren ausgewählter Dateien.</translation>
    </message>
    <message>
        <source>Use the Refresh icon to reload files changed in all linked folders.</source>
        <translation>Mit dem Symbol „Aktualisieren“ laden Sie geänderte Dateien aus allen verknüpften Ordnern neu.</translation>
    </message>
    <message>
        <source>Open Corvanti AI Quillary from your browser’s extensions toolbar or with its assigned keyboard shortcut. Recommended: Alt+Shift+Q.</source>
        <translation>Öffnen Sie Corvanti AI Quillary über die Erweiterungen in der Symbolleiste Ihres Browsers oder mit der zugewiesenen Tastenkombination. Empfohlen: Alt+Umschalt+Q.</translation>
    </message>
    <message>
        <source>Choose My Prompts or Corvanti Library, select a category, and check prompts. Selections remain active as you browse categories. Review the selection count and choose Insert.</source>
        <translation>Wählen Sie „My Prompts“ oder „Corvanti Library“, dann eine Kategorie, und haken Sie Prompts an. Die Auswahl bleibt erhalten, während Sie durch die Kategorien blättern. Prüfen Sie die Zahl der ausgewählten Prompts und wählen Sie „Insert“.</translation>
    </message>
    <message>
        <source>Use the copy icon to copy selected content to the clipboard instead.</source>
        <translation>Mit dem Kopiersymbol kopieren Sie die ausgewählten Inhalte stattdessen in die Zwischenablage.</translation>
    </message>
    <message>
        <source>Safari runs on macOS only. On Linux, Corvanti AI Quillary works with Chrome, Chromium and Firefox.</source>
        <translation>Safari gibt es nur unter macOS. Unter Linux arbeitet Corvanti AI Quillary mit Chrome, Chromium und Firefox.</translation>
    </message>
    <message>
        <source>Follow Chrome Setup for Chrome, Chromium, Brave, Vivaldi or Edge, and Firefox Setup for Firefox.</source>
        <translation>Folgen Sie „Chrome einrichten“ für Chrome, Chromium, Brave, Vivaldi oder Edge und „Firefox einrichten“ für Firefox.</translation>
    </message>
    <message>
        <source>Register Quillary’s browser helper with Chrome: start the Quillary app once, or run quillary browsers install in a terminal. The Debian package registers it for every user.</source>
        <translation>Registrieren Sie den Browser-Helfer von Quillary bei Chrome: Starten Sie die Quillary-App einmal oder führen Sie in einem Terminal quillary browsers install aus. Das Debian-Paket registriert ihn für alle Benutzer.</translation>
    </message>
    <message>
        <source>Enter chrome://extensions in Chrome’s address bar, turn on Developer mode, choose Load unpacked and select the folder of the Corvanti AI Quillary extension (build/extension/chromium, made by scripts/build-extension). Chromium, Brave, Vivaldi and Edge work the same way.</source>
        <translation>Geben Sie chrome://extensions in die Adressleiste von Chrome ein, aktivieren Sie den „Entwicklermodus“, wählen Sie „Entpackte Erweiterung laden“ und dann den Ordner der Erweiterung Corvanti AI Quillary (build/extension/chromium, erstellt von scripts/build-extension). Chromium, Brave, Vivaldi und Edge funktionieren genauso.</translation>
    </message>
    <message>
        <source>In Chrome, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI Quillary and click the pin icon to keep it visible in the toolbar.</source>
        <translation>Klicken Sie in Chrome in der Symbolleiste auf das Erweiterungssymbol (das Puzzleteil). Suchen Sie Corvanti AI Quillary und klicken Sie auf die Stecknadel, damit die Erweiterung in der Symbolleiste sichtbar bleibt.</translation>
    </message>
    <message>
        <source>Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access to the website if prompted.</source>
        <translation>Öffnen Sie ChatGPT, Claude, Gemini, Grok oder Perplexity. Klicken Sie auf das Quillary-Symbol und erlauben Sie den Zugriff auf die Website, wenn Sie danach gefragt werden.</translation>
    </message>
    <message>
        <source>Select the prompts you want to use and click Insert to add them to your conversation.</source>
        <translation>Wählen Sie die gewünschten Prompts aus und klicken Sie auf „Insert“, um sie in Ihre Unterhaltung einzufügen.</translation>
    </message>
    <message>
        <source>Optional: Enter chrome://extensions/shortcuts in Chrome’s address bar. Find Corvanti AI Quillary and review or change its shortcut to Activate the extension. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Chrome).</source>
        <translation>Optional: Geben Sie chrome://extensions/shortcuts in die Adressleiste von Chrome ein. Suchen Sie Corvanti AI Quillary und prüfen oder ändern Sie die Tastenkombination, die die Erweiterung aktiviert. Empfohlen: Alt+Umschalt+Q, die Voreinstellung (Strg+S speichert in Chrome die Seite).</translation>
    </message>
    <message>
        <source>If Quillary cannot connect, quit and reopen Chrome.</source>
        <translation>Wenn Quillary keine Verbindung herstellen kann, beenden Sie Chrome und öffnen Sie es erneut.</translation>
    </message>
    <message>
        <source>Register Quillary’s browser helper with Firefox: start the Quillary app once, or run quillary browsers install in a terminal. The Debian package registers it for every user.</source>
        <translation>Registrieren Sie den Browser-Helfer von Quillary bei Firefox: Starten Sie die Quillary-App einmal oder führen Sie in einem Terminal quillary browsers install aus. Das Debian-Paket registriert ihn für alle Benutzer.</translation>
    </message>
    <message>
        <source>Install the Corvanti AI Quillary extension, build/extension/quillary-companion.xpi (made by scripts/build-extension). Firefox ESR, Developer Edition and Nightly take it once xpinstall.signatures.required is false in about:config: about:addons → gear → Install Add-on From File…. Any Firefox loads it until its next restart through about:debugging → This Firefox → Load Temporary Add-on….</source>
        <translation>Installieren Sie die Erweiterung Corvanti AI Quillary, build/extension/quillary-companion.xpi (erstellt von scripts/build-extension). Firefox ESR, Developer Edition und Nightly nehmen sie an, sobald xpinstall.signatures.required in about:config auf false steht: about:addons → Zahnrad → „Add-on aus Datei installieren…“. Jedes Firefox lädt sie bis zum nächsten Neustart über about:debugging → „Dieser Firefox“ → „Temporäres Add-on laden…“.</translation>
    </message>
    <message>
        <source>In Firefox, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI Quillary, open its settings menu, and choose Pin to Toolbar.</source>
        <translation>Klicken Sie in Firefox in der Symbolleiste auf das Erweiterungssymbol (das Puzzleteil). Suchen Sie Corvanti AI Quillary, öffnen Sie das Einstellungsmenü der Erweiterung und wählen Sie „An Symbolleiste anheften“.</translation>
    </message>
    <message>
        <source>Optional: Enter about:addons in Firefox’s address bar, select Extensions, and choose Manage Extension Shortcuts from the gear menu. Review or change the shortcut for Corvanti AI Quillary. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Firefox).</source>
        <translation>Optional: Geben Sie about:addons in die Adressleiste von Firefox ein, wählen Sie „Erweiterungen“ und im Zahnradmenü „Tastenkombinationen für Erweiterungen verwalten“. Prüfen oder ändern Sie die Tastenkombination für Corvanti AI Quillary. Empfohlen: Alt+Umschalt+Q, die Voreinstellung (Strg+S speichert in Firefox die Seite).</translation>
    </message>
    <message>
        <source>If Quillary cannot connect, quit and reopen Firefox.</source>
        <translation>Wenn Quillary keine Verbindung herstellen kann, beenden Sie Firefox und öffnen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>ui::LibrarySearch</name>
    <message>
        <source>Type words from the name or the text of a prompt.</source>
        <translation>Geben Sie Wörter aus dem Namen oder dem Text eines Prompts ein.</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Suche läuft …</translation>
    </message>
    <message>
        <source>No prompt holds all of these words.</source>
        <translation>Kein Prompt enthält alle diese Wörter.</translation>
    </message>
    <message>
        <source>The first %1 prompts found; more words narrow the search.</source>
        <translation>Die ersten %1 gefundenen Prompts; weitere Wörter grenzen die Suche ein.</translation>
    </message>
    <message>
        <source>1 prompt found.</source>
        <translation>1 Prompt gefunden.</translation>
    </message>
    <message>
        <source>%1 prompts found.</source>
        <translation>%1 Prompts gefunden.</translation>
    </message>
</context>
<context>
    <name>ui::LibrarySearchSheet</name>
    <message>
        <source>Search All Folders</source>
        <translation>Alle Ordner durchsuchen</translation>
    </message>
    <message>
        <source>Search all folders</source>
        <translation>Alle Ordner durchsuchen</translation>
    </message>
    <message>
        <source>Prompts found</source>
        <translation>Gefundene Prompts</translation>
    </message>
</context>
<context>
    <name>ui::LogoTile</name>
    <message>
        <source>Corvanti logo</source>
        <translation>Corvanti-Logo</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Sidebar width</source>
        <translation>Breite der Seitenleiste</translation>
    </message>
</context>
<context>
    <name>ui::MarkdownEditorView</name>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%n Zeichen</numerusform>
            <numerusform>%n Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit Markdown File</source>
        <translation>Markdown-Datei bearbeiten</translation>
    </message>
    <message>
        <source>New Markdown File</source>
        <translation>Neue Markdown-Datei</translation>
    </message>
    <message>
        <source>Edit your Markdown context for your browser</source>
        <translation>Bearbeiten Sie Ihren Markdown-Kontext für den Browser</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>FILE NAME</source>
        <translation>DATEINAME</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>MARKDOWN CONTENT</source>
        <translation>MARKDOWN-INHALT</translation>
    </message>
    <message>
        <source>Markdown (.md / .markdown)</source>
        <translation>Markdown (.md / .markdown)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The changes you made to %1 will be lost.</source>
        <translation>Ihre Änderungen an %1 gehen verloren.</translation>
    </message>
    <message>
        <source>The new file and the text you typed will be lost.</source>
        <translation>Die neue Datei und der eingegebene Text gehen verloren.</translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Weiter bearbeiten</translation>
    </message>
    <message>
        <source>The file changed on disk</source>
        <translation>Die Datei wurde auf dem Datenträger geändert</translation>
    </message>
    <message>
        <source>%1 Overwrite it with your text, reload it from disk, or keep editing?</source>
        <translation>%1 Mit Ihrem Text überschreiben, vom Datenträger neu laden oder weiter bearbeiten?</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>%1 The file is read again from disk.</source>
        <translation>%1 Die Datei wird erneut vom Datenträger gelesen.</translation>
    </message>
    <message>
        <source>Unable to reload Markdown file</source>
        <translation>Die Markdown-Datei konnte nicht neu geladen werden</translation>
    </message>
    <message>
        <source>Unable to save Markdown file</source>
        <translation>Die Markdown-Datei konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>ui::MarkdownTextArea</name>
    <message>
        <source>No Guesses Found</source>
        <translation>Keine Vorschläge gefunden</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Zum Wörterbuch hinzufügen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
</context>
<context>
    <name>ui::PromotionLink</name>
    <message>
        <source>Corvanti Hubline — your team’s shared prompt hub
From $6 per user per month, billed annually
Free 14-day trial, no credit card required</source>
        <translation>Corvanti Hubline – der Prompt-Hub für Ihr Team
Ab 6&#xa0;$ pro Benutzer und Monat, jährliche Abrechnung
14 Tage kostenlos testen, keine Kreditkarte nötig</translation>
    </message>
</context>
<context>
    <name>ui::QuillaryHelpSheet</name>
    <message>
        <source>STEP-BY-STEP GUIDE</source>
        <translation>SCHRITT-FÜR-SCHRITT-ANLEITUNG</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Quillary Instructions</source>
        <translation>Quillary-Anleitung</translation>
    </message>
    <message>
        <source>Create, manage, and insert your Markdown context</source>
        <translation>Markdown-Kontext anlegen, verwalten und einfügen</translation>
    </message>
</context>
<context>
    <name>ui::RemoteLibraryPane</name>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Refresh Corvanti Library</source>
        <translation>Corvanti Library aktualisieren</translation>
    </message>
    <message>
        <source>Official prompts · Read-only</source>
        <translation>Offizielle Prompts · Schreibgeschützt</translation>
    </message>
    <message>
        <source>Loading prompts</source>
        <translation>Prompts werden geladen</translation>
    </message>
    <message>
        <source>Browse official prompts for Corvanti Hubline and Corvanti Apps when the public catalog is available.</source>
        <translation>Stöbern Sie in offiziellen Prompts für Corvanti Hubline und Corvanti Apps, sobald der öffentliche Katalog verfügbar ist.</translation>
    </message>
    <message>
        <source>Prompts</source>
        <translation>Prompts</translation>
    </message>
    <message numerus="yes">
        <source>%n prompts</source>
        <translation>
            <numerusform>%n Prompt</numerusform>
            <numerusform>%n Prompts</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ui::RemoteLibrarySection</name>
    <message>
        <source>Refresh Corvanti Library</source>
        <translation>Corvanti Library aktualisieren</translation>
    </message>
    <message>
        <source>Loading Corvanti Library</source>
        <translation>Corvanti Library wird geladen</translation>
    </message>
    <message>
        <source>Corvanti Library categories</source>
        <translation>Kategorien der Corvanti Library</translation>
    </message>
</context>
<context>
    <name>ui::RemotePromptPreview</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Official Corvanti prompt · Read-only</source>
        <translation>Offizieller Corvanti-Prompt · Schreibgeschützt</translation>
    </message>
</context>
<context>
    <name>ui::RemotePromptRow</name>
    <message>
        <source>Preview prompt</source>
        <translation>Vorschau des Prompts</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Prompt kopieren</translation>
    </message>
</context>
<context>
    <name>ui::SearchField</name>
    <message>
        <source>Search prompts</source>
        <translation>Prompts durchsuchen</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
</context>
<context>
    <name>ui::SidebarPanel</name>
    <message>
        <source>My Prompts</source>
        <translation>Meine Prompts</translation>
    </message>
    <message>
        <source>Add a Markdown folder</source>
        <translation>Markdown-Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add a folder to get started.</source>
        <translation>Fügen Sie einen Ordner hinzu, um loszulegen.</translation>
    </message>
    <message>
        <source>Set Category…</source>
        <translation>Kategorie festlegen…</translation>
    </message>
</context>
</TS>
