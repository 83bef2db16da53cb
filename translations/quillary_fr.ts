<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>app::CorvantiQuillaryApp</name>
    <message>
        <source>Open Quillary</source>
        <translation>Ouvrir Quillary</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>public_library::text</name>
    <message>
        <source>No published categories yet.</source>
        <translation>Aucune catégorie publiée pour l’instant.</translation>
    </message>
    <message>
        <source>Offline · showing cached catalog</source>
        <translation>Hors ligne · catalogue en cache</translation>
    </message>
    <message>
        <source>Public library unavailable. Refresh to retry.</source>
        <translation>Bibliothèque publique indisponible. Actualisez pour réessayer.</translation>
    </message>
    <message>
        <source>Offline · showing cached prompts</source>
        <translation>Hors ligne · prompts en cache</translation>
    </message>
    <message>
        <source>Prompts unavailable. Refresh to retry.</source>
        <translation>Prompts indisponibles. Actualisez pour réessayer.</translation>
    </message>
</context>
<context>
    <name>ui::CategoryEditorSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Organize Folder</source>
        <translation>Organiser le dossier</translation>
    </message>
    <message>
        <source>Choose an existing category or enter a new path, such as Development / Java. Leave it blank to keep the folder at the top level.</source>
        <translation>Choisissez une catégorie existante ou saisissez un nouveau chemin, par exemple Développement / Java. Laissez le champ vide pour garder le dossier au premier niveau.</translation>
    </message>
    <message>
        <source>Category / Subcategory</source>
        <translation>Catégorie / Sous-catégorie</translation>
    </message>
    <message>
        <source>Choose Existing Category</source>
        <translation>Choisir une catégorie existante</translation>
    </message>
</context>
<context>
    <name>ui::ConfirmationDialog</name>
    <message>
        <source>Remove Folder?</source>
        <translation>Retirer le dossier&#x202f;?</translation>
    </message>
    <message>
        <source>This removes the linked folder from Quillary. No files or folders are deleted from your computer.</source>
        <translation>Le dossier lié est retiré de Quillary. Aucun fichier ni dossier n’est supprimé de votre ordinateur.</translation>
    </message>
    <message>
        <source>Remove Folder</source>
        <translation>Retirer le dossier</translation>
    </message>
    <message>
        <source>Move Markdown File to Trash?</source>
        <translation>Mettre le fichier Markdown à la corbeille&#x202f;?</translation>
    </message>
    <message>
        <source>This moves &quot;%1&quot; to the Trash. It can be recovered from there.</source>
        <translation>«&#x202f;%1&#x202f;» sera placé dans la corbeille. Vous pourrez l’y récupérer.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mettre à la corbeille</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ui::ContentView</name>
    <message>
        <source>My Prompts</source>
        <translation>Mes prompts</translation>
    </message>
    <message>
        <source>Unable to update Markdown library</source>
        <translation>Impossible de mettre à jour la bibliothèque Markdown</translation>
    </message>
    <message>
        <source>Directory: %1</source>
        <translation>Répertoire&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Non défini</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files · Double-click to edit. Clear search to reorder.</source>
        <translation>
            <numerusform>%1 sur %n fichier · Double-cliquez pour modifier. Effacez la recherche pour réordonner.</numerusform>
            <numerusform>%1 sur %n fichiers · Double-cliquez pour modifier. Effacez la recherche pour réordonner.</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to write “%1” in the folder “%2”: %3</source>
        <translation>Impossible d’écrire «&#x202f;%1&#x202f;» dans le dossier «&#x202f;%2&#x202f;»&#xa0;: %3</translation>
    </message>
</context>
<context>
    <name>ui::DetailPane</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Utils</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Set Category…</source>
        <translation>Définir la catégorie…</translation>
    </message>
    <message>
        <source>Reconnect Folder…</source>
        <translation>Reconnecter le dossier…</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Remove Folder…</source>
        <translation>Retirer le dossier…</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Sort Files</source>
        <translation>Trier les fichiers</translation>
    </message>
    <message>
        <source>A–Z (Ascending)</source>
        <translation>A–Z (croissant)</translation>
    </message>
    <message>
        <source>Z–A (Descending)</source>
        <translation>Z–A (décroissant)</translation>
    </message>
    <message>
        <source>Custom Order</source>
        <translation>Ordre personnalisé</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Search All Folders (Ctrl+Shift+F)</source>
        <translation>Rechercher dans tous les dossiers (Ctrl+Maj+F)</translation>
    </message>
    <message>
        <source>Search All Folders</source>
        <translation>Rechercher dans tous les dossiers</translation>
    </message>
</context>
<context>
    <name>ui::FileListModel</name>
    <message numerus="yes">
        <source>%n chars</source>
        <translation>
            <numerusform>%n caractère</numerusform>
            <numerusform>%n caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>Modifier %1</translation>
    </message>
    <message>
        <source>Move %1 to Trash</source>
        <translation>Mettre %1 à la corbeille</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>Supprimer %1</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n chars</source>
        <translation>
            <numerusform>%1, %n caractère</numerusform>
            <numerusform>%1, %n caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit %1: Return or F2. Delete %1: Delete.</source>
        <translation>Modifier %1&#xa0;: Entrée ou F2. Supprimer %1&#xa0;: Suppr.</translation>
    </message>
</context>
<context>
    <name>ui::FileListPane</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
</context>
<context>
    <name>ui::FooterBar</name>
    <message>
        <source>Developed by Corvanti LLC · Version %1</source>
        <translation>Développé par Corvanti LLC · Version %1</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
</context>
<context>
    <name>ui::HeaderBand</name>
    <message>
        <source>Organize your prompts and explore the Corvanti Library. Available in Chrome, Chromium and Firefox.</source>
        <translation>Organisez vos prompts et explorez la Corvanti Library. Disponible pour Chrome, Chromium et Firefox.</translation>
    </message>
</context>
<context>
    <name>ui::HelpGuide</name>
    <message>
        <source>Instructions</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>Safari Setup</source>
        <translation>Configurer Safari</translation>
    </message>
    <message>
        <source>Chrome Setup</source>
        <translation>Configurer Chrome</translation>
    </message>
    <message>
        <source>Firefox Setup</source>
        <translation>Configurer Firefox</translation>
    </message>
    <message>
        <source>Select Add (folder icon) to link a Markdown folder. Use Utils → Set Category to group folders without moving files. Drag folder rows within a category to reorder them.</source>
        <translation>Choisissez «&#x202f;Ajouter&#x202f;» (icône de dossier) pour lier un dossier Markdown. Utilisez «&#x202f;Outils&#x202f;» → «&#x202f;Définir la catégorie…&#x202f;» pour regrouper des dossiers sans déplacer de fichiers. Faites glisser les lignes de dossier au sein d’une catégorie pour les réordonner.</translation>
    </message>
    <message>
        <source>Select New to create a Markdown file, or double-click an existing file to edit it.</source>
        <translation>Choisissez «&#x202f;Nouveau&#x202f;» pour créer un fichier Markdown, ou double-cliquez sur un fichier existant pour le modifier.</translation>
    </message>
    <message>
        <source>Drag files into your preferred order, or use Sort to arrange them A–Z or Z–A. Your order is saved and used by all browser extensions, including when inserting or copying selected files.</source>
        <translation>Faites glisser les fichiers dans l’ordre de votre choix, ou utilisez «&#x202f;Trier les fichiers&#x202f;» pour les classer de A à Z ou de Z à A. Votre ordre est enregistré et utilisé par toutes les extensions de navigateur, y compris pour insérer ou copier les fichiers sélectionnés.</translation>
    </message>
    <message>
        <source>Use the Refresh icon to reload files changed in all linked folders.</source>
        <translation>Utilisez l’icône «&#x202f;Actualiser&#x202f;» pour recharger les fichiers modifiés dans tous les dossiers liés.</translation>
    </message>
    <message>
        <source>Open Corvanti AI Quillary from your browser’s extensions toolbar or with its assigned keyboard shortcut. Recommended: Alt+Shift+Q.</source>
        <translation>Ouvrez Corvanti AI Quillary depuis la barre des extensions de votre navigateur ou avec le raccourci clavier qui lui est attribué. Recommandé&#xa0;: Alt+Maj+Q.</translation>
    </message>
    <message>
        <source>Choose My Prompts or Corvanti Library, select a category, and check prompts. Selections remain active as you browse categories. Review the selection count and choose Insert.</source>
        <translation>Choisissez «&#x202f;My Prompts&#x202f;» ou «&#x202f;Corvanti Library&#x202f;», sélectionnez une catégorie et cochez des prompts. La sélection reste active pendant que vous parcourez les catégories. Vérifiez le nombre de prompts sélectionnés et choisissez «&#x202f;Insert&#x202f;».</translation>
    </message>
    <message>
        <source>Use the copy icon to copy selected content to the clipboard instead.</source>
        <translation>Utilisez plutôt l’icône de copie pour copier le contenu sélectionné dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Safari runs on macOS only. On Linux, Corvanti AI Quillary works with Chrome, Chromium and Firefox.</source>
        <translation>Safari n’existe que sur macOS. Sous Linux, Corvanti AI Quillary fonctionne avec Chrome, Chromium et Firefox.</translation>
    </message>
    <message>
        <source>Follow Chrome Setup for Chrome, Chromium, Brave, Vivaldi or Edge, and Firefox Setup for Firefox.</source>
        <translation>Suivez «&#x202f;Configurer Chrome&#x202f;» pour Chrome, Chromium, Brave, Vivaldi ou Edge, et «&#x202f;Configurer Firefox&#x202f;» pour Firefox.</translation>
    </message>
    <message>
        <source>Register Quillary’s browser helper with Chrome: start the Quillary app once, or run quillary browsers install in a terminal. The Debian package registers it for every user.</source>
        <translation>Enregistrez l’assistant de navigateur de Quillary auprès de Chrome&#xa0;: lancez une fois l’application Quillary, ou exécutez quillary browsers install dans un terminal. Le paquet Debian l’enregistre pour tous les utilisateurs.</translation>
    </message>
    <message>
        <source>Enter chrome://extensions in Chrome’s address bar, turn on Developer mode, choose Load unpacked and select the folder of the Corvanti AI Quillary extension (build/extension/chromium, made by scripts/build-extension). Chromium, Brave, Vivaldi and Edge work the same way.</source>
        <translation>Saisissez chrome://extensions dans la barre d’adresse de Chrome, activez le «&#x202f;Mode développeur&#x202f;», choisissez «&#x202f;Charger l’extension non empaquetée&#x202f;» et sélectionnez le dossier de l’extension Corvanti AI Quillary (build/extension/chromium, créé par scripts/build-extension). Chromium, Brave, Vivaldi et Edge fonctionnent de la même façon.</translation>
    </message>
    <message>
        <source>In Chrome, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI Quillary and click the pin icon to keep it visible in the toolbar.</source>
        <translation>Dans Chrome, cliquez sur l’icône Extensions (la pièce de puzzle) dans la barre d’outils. Trouvez Corvanti AI Quillary et cliquez sur l’icône d’épingle pour la garder visible dans la barre d’outils.</translation>
    </message>
    <message>
        <source>Open ChatGPT, Claude, Gemini, Grok, or Perplexity. Click the Quillary icon and allow access to the website if prompted.</source>
        <translation>Ouvrez ChatGPT, Claude, Gemini, Grok ou Perplexity. Cliquez sur l’icône Quillary et autorisez l’accès au site si cela vous est demandé.</translation>
    </message>
    <message>
        <source>Select the prompts you want to use and click Insert to add them to your conversation.</source>
        <translation>Sélectionnez les prompts à utiliser et cliquez sur «&#x202f;Insert&#x202f;» pour les ajouter à votre conversation.</translation>
    </message>
    <message>
        <source>Optional: Enter chrome://extensions/shortcuts in Chrome’s address bar. Find Corvanti AI Quillary and review or change its shortcut to Activate the extension. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Chrome).</source>
        <translation>Facultatif&#xa0;: saisissez chrome://extensions/shortcuts dans la barre d’adresse de Chrome. Trouvez Corvanti AI Quillary et vérifiez ou modifiez le raccourci qui active l’extension. Recommandé&#xa0;: Alt+Maj+Q, son raccourci par défaut (Ctrl+S enregistre la page dans Chrome).</translation>
    </message>
    <message>
        <source>If Quillary cannot connect, quit and reopen Chrome.</source>
        <translation>Si Quillary ne parvient pas à se connecter, quittez Chrome puis rouvrez-le.</translation>
    </message>
    <message>
        <source>Register Quillary’s browser helper with Firefox: start the Quillary app once, or run quillary browsers install in a terminal. The Debian package registers it for every user.</source>
        <translation>Enregistrez l’assistant de navigateur de Quillary auprès de Firefox&#xa0;: lancez une fois l’application Quillary, ou exécutez quillary browsers install dans un terminal. Le paquet Debian l’enregistre pour tous les utilisateurs.</translation>
    </message>
    <message>
        <source>Install the Corvanti AI Quillary extension, build/extension/quillary-companion.xpi (made by scripts/build-extension). Firefox ESR, Developer Edition and Nightly take it once xpinstall.signatures.required is false in about:config: about:addons → gear → Install Add-on From File…. Any Firefox loads it until its next restart through about:debugging → This Firefox → Load Temporary Add-on….</source>
        <translation>Installez l’extension Corvanti AI Quillary, build/extension/quillary-companion.xpi (créée par scripts/build-extension). Firefox ESR, Developer Edition et Nightly l’acceptent dès que xpinstall.signatures.required vaut false dans about:config&#xa0;: about:addons → roue dentée → «&#x202f;Installer un module depuis un fichier…&#x202f;». Tout Firefox la charge jusqu’à son prochain redémarrage via about:debugging → «&#x202f;Ce Firefox&#x202f;» → «&#x202f;Charger un module complémentaire temporaire…&#x202f;».</translation>
    </message>
    <message>
        <source>In Firefox, click the Extensions icon (the puzzle piece) in the toolbar. Find Corvanti AI Quillary, open its settings menu, and choose Pin to Toolbar.</source>
        <translation>Dans Firefox, cliquez sur l’icône Extensions (la pièce de puzzle) dans la barre d’outils. Trouvez Corvanti AI Quillary, ouvrez son menu de paramètres et choisissez «&#x202f;Épingler à la barre d’outils&#x202f;».</translation>
    </message>
    <message>
        <source>Optional: Enter about:addons in Firefox’s address bar, select Extensions, and choose Manage Extension Shortcuts from the gear menu. Review or change the shortcut for Corvanti AI Quillary. Recommended: Alt+Shift+Q, its default (Ctrl+S saves the page in Firefox).</source>
        <translation>Facultatif&#xa0;: saisissez about:addons dans la barre d’adresse de Firefox, sélectionnez «&#x202f;Extensions&#x202f;» et choisissez «&#x202f;Gérer les raccourcis d’extensions&#x202f;» dans le menu de la roue dentée. Vérifiez ou modifiez le raccourci de Corvanti AI Quillary. Recommandé&#xa0;: Alt+Maj+Q, son raccourci par défaut (Ctrl+S enregistre la page dans Firefox).</translation>
    </message>
    <message>
        <source>If Quillary cannot connect, quit and reopen Firefox.</source>
        <translation>Si Quillary ne parvient pas à se connecter, quittez Firefox puis rouvrez-le.</translation>
    </message>
</context>
<context>
    <name>ui::LibrarySearch</name>
    <message>
        <source>Type words from the name or the text of a prompt.</source>
        <translation>Saisissez des mots du nom ou du texte d’un prompt.</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>Recherche en cours…</translation>
    </message>
    <message>
        <source>No prompt holds all of these words.</source>
        <translation>Aucun prompt ne contient tous ces mots.</translation>
    </message>
    <message>
        <source>The first %1 prompts found; more words narrow the search.</source>
        <translation>Les %1 premiers prompts trouvés&#x202f;; d’autres mots affinent la recherche.</translation>
    </message>
    <message>
        <source>1 prompt found.</source>
        <translation>1 prompt trouvé.</translation>
    </message>
    <message>
        <source>%1 prompts found.</source>
        <translation>%1 prompts trouvés.</translation>
    </message>
</context>
<context>
    <name>ui::LibrarySearchSheet</name>
    <message>
        <source>Search All Folders</source>
        <translation>Rechercher dans tous les dossiers</translation>
    </message>
    <message>
        <source>Search all folders</source>
        <translation>Rechercher dans tous les dossiers</translation>
    </message>
    <message>
        <source>Prompts found</source>
        <translation>Prompts trouvés</translation>
    </message>
</context>
<context>
    <name>ui::LogoTile</name>
    <message>
        <source>Corvanti logo</source>
        <translation>Logo Corvanti</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Sidebar width</source>
        <translation>Largeur de la barre latérale</translation>
    </message>
</context>
<context>
    <name>ui::MarkdownEditorView</name>
    <message numerus="yes">
        <source>%n characters</source>
        <translation>
            <numerusform>%n caractère</numerusform>
            <numerusform>%n caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>Edit Markdown File</source>
        <translation>Modifier le fichier Markdown</translation>
    </message>
    <message>
        <source>New Markdown File</source>
        <translation>Nouveau fichier Markdown</translation>
    </message>
    <message>
        <source>Edit your Markdown context for your browser</source>
        <translation>Modifiez votre contexte Markdown pour votre navigateur</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>FILE NAME</source>
        <translation>NOM DU FICHIER</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>MARKDOWN CONTENT</source>
        <translation>CONTENU MARKDOWN</translation>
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
        <translation>Les modifications apportées à %1 seront perdues.</translation>
    </message>
    <message>
        <source>The new file and the text you typed will be lost.</source>
        <translation>Le nouveau fichier et le texte saisi seront perdus.</translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation>Abandonner les modifications&#x202f;?</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Abandonner</translation>
    </message>
    <message>
        <source>Keep Editing</source>
        <translation>Continuer à modifier</translation>
    </message>
    <message>
        <source>The file changed on disk</source>
        <translation>Le fichier a changé sur le disque</translation>
    </message>
    <message>
        <source>%1 Overwrite it with your text, reload it from disk, or keep editing?</source>
        <translation>%1 L’écraser avec votre texte, le recharger depuis le disque ou continuer à modifier&#x202f;?</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Écraser</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>%1 The file is read again from disk.</source>
        <translation>%1 Le fichier est relu depuis le disque.</translation>
    </message>
    <message>
        <source>Unable to reload Markdown file</source>
        <translation>Impossible de recharger le fichier Markdown</translation>
    </message>
    <message>
        <source>Unable to save Markdown file</source>
        <translation>Impossible d’enregistrer le fichier Markdown</translation>
    </message>
</context>
<context>
    <name>ui::MarkdownTextArea</name>
    <message>
        <source>No Guesses Found</source>
        <translation>Aucune suggestion</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Ajouter au dictionnaire</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>ui::PromotionLink</name>
    <message>
        <source>Corvanti Hubline — your team’s shared prompt hub
From $6 per user per month, billed annually
Free 14-day trial, no credit card required</source>
        <translation>Corvanti Hubline — le hub de prompts de votre équipe
Dès 6&#xa0;$ par utilisateur et par mois, facturé à l’année
Essai gratuit de 14 jours, sans carte bancaire</translation>
    </message>
</context>
<context>
    <name>ui::QuillaryHelpSheet</name>
    <message>
        <source>STEP-BY-STEP GUIDE</source>
        <translation>GUIDE PAS À PAS</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Quillary Instructions</source>
        <translation>Instructions de Quillary</translation>
    </message>
    <message>
        <source>Create, manage, and insert your Markdown context</source>
        <translation>Créez, gérez et insérez votre contexte Markdown</translation>
    </message>
</context>
<context>
    <name>ui::RemoteLibraryPane</name>
    <message>
        <source>Instructions</source>
        <translation>Instructions</translation>
    </message>
    <message>
        <source>Refresh Corvanti Library</source>
        <translation>Actualiser la Corvanti Library</translation>
    </message>
    <message>
        <source>Official prompts · Read-only</source>
        <translation>Prompts officiels · Lecture seule</translation>
    </message>
    <message>
        <source>Loading prompts</source>
        <translation>Chargement des prompts</translation>
    </message>
    <message>
        <source>Browse official prompts for Corvanti Hubline and Corvanti Apps when the public catalog is available.</source>
        <translation>Parcourez les prompts officiels pour Corvanti Hubline et Corvanti Apps dès que le catalogue public est disponible.</translation>
    </message>
    <message>
        <source>Prompts</source>
        <translation>Prompts</translation>
    </message>
    <message numerus="yes">
        <source>%n prompts</source>
        <translation>
            <numerusform>%n prompt</numerusform>
            <numerusform>%n prompts</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ui::RemoteLibrarySection</name>
    <message>
        <source>Refresh Corvanti Library</source>
        <translation>Actualiser la Corvanti Library</translation>
    </message>
    <message>
        <source>Loading Corvanti Library</source>
        <translation>Chargement de la Corvanti Library</translation>
    </message>
    <message>
        <source>Corvanti Library categories</source>
        <translation>Catégories de la Corvanti Library</translation>
    </message>
</context>
<context>
    <name>ui::RemotePromptPreview</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Official Corvanti prompt · Read-only</source>
        <translation>Prompt Corvanti officiel · Lecture seule</translation>
    </message>
</context>
<context>
    <name>ui::RemotePromptRow</name>
    <message>
        <source>Preview prompt</source>
        <translation>Aperçu du prompt</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Copier le prompt</translation>
    </message>
</context>
<context>
    <name>ui::SearchField</name>
    <message>
        <source>Search prompts</source>
        <translation>Rechercher des prompts</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Effacer la recherche</translation>
    </message>
</context>
<context>
    <name>ui::SidebarPanel</name>
    <message>
        <source>My Prompts</source>
        <translation>Mes prompts</translation>
    </message>
    <message>
        <source>Add a Markdown folder</source>
        <translation>Ajouter un dossier Markdown</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Add a folder to get started.</source>
        <translation>Ajoutez un dossier pour commencer.</translation>
    </message>
    <message>
        <source>Set Category…</source>
        <translation>Définir la catégorie…</translation>
    </message>
</context>
</TS>
