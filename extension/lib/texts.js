// What the popup itself says. Texts from the native helper are shown as it words them.

export const hostName = 'com.corvanti.quillary';

export const text = {
    title: 'My Prompts',
    loading: 'Loading…',
    noFolders: 'No folders yet. Link a folder in Quillary.',
    emptyFolder: 'This folder has no prompts.',
    back: 'All folders',
    filterFolders: 'Filter folders',
    filterPrompts: 'Filter prompts',
    nothingMatches: 'Nothing matches the filter.',
    insert: 'Insert',
    copy: 'Copy',
    openManager: 'Open Quillary',
    opening: 'Opening Quillary.',
    selectedCount: (count) => (count === 1 ? '1 prompt selected' : `${count} prompts selected`),
    copied: (count) => (count === 1 ? 'Copied 1 prompt.' : `Copied ${count} prompts.`),
    inserted: (count) => (count === 1 ? 'Inserted 1 prompt.' : `Inserted ${count} prompts.`),
    copyFailed: (reason) => `Unable to copy to the clipboard: ${reason}`,
    hostNotRegistered:
        'Quillary’s browser helper is not registered with this browser. Run “quillary browsers install” ' +
        '(or start the Quillary app once), then reopen this popup.',
    hostStopped: (reason) => `Quillary’s browser helper stopped: ${reason}`,
    unexpectedReply: 'Quillary’s browser helper sent a reply this version does not understand.',
    noTab: 'No tab to insert into. Open ChatGPT, Claude, Gemini, Grok or Perplexity and try again.',
    noMessageBox: 'No message box found on this page. Click into the conversation’s message box and try again.',
    cannotInsert: (reason) => `Unable to insert into this page: ${reason}`,
};
