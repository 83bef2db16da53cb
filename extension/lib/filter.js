// The popup's filter over folder and prompt names: letter case does not count, in any script, and a
// filter of several words keeps what holds all of them, as the app's search does.

// Case folding as near as JavaScript comes to it: upper then lower case turns ß into ss and ligatures
// into their letters, and a final sigma folds like any other.
export function foldCase(text) {
    return text.toUpperCase().toLowerCase().replace(/ς/g, 'σ');
}

export function filterWords(filter) {
    return foldCase(filter).split(/\s+/u).filter(Boolean);
}

// Whether the texts together hold every word, each within one of them.
export function holdsAll(texts, words) {
    const folded = texts.map(foldCase);
    return words.every((word) => folded.some((text) => text.includes(word)));
}

// The folders of a "list" reply whose name or category levels hold every word of the filter.
export function filterFolders(folders, filter) {
    const words = filterWords(filter);
    return folders.filter((folder) => holdsAll([folder.name, ...folder.category], words));
}

// Whether a prompt's name holds every word of the filter.
export function promptMatches(item, filter) {
    return holdsAll([item.name], filterWords(filter));
}
