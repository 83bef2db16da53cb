// The prompts the user checked, kept across folders. Inserted and copied text follows the app's
// order (folder order, then item order), whatever order the boxes were checked in.

export class Selection {
    #entries = new Map();
    #folderOrder = new Map();

    // The folder order of the latest "list" reply.
    setFolderOrder(folderIDs) {
        this.#folderOrder = new Map(folderIDs.map((id, index) => [id, index]));
    }

    has(folderID, itemID) {
        return this.#entries.has(entryKey(folderID, itemID));
    }

    set(folderID, item, itemIndex, selected) {
        const key = entryKey(folderID, item.id);
        if (selected) this.#entries.set(key, { folderID, itemID: item.id, itemIndex, content: item.content });
        else this.#entries.delete(key);
    }

    // A folder's fresh items replace what was kept of it: contents and order follow the latest
    // scan, and prompts that are gone are no longer selected.
    updateFolder(folderID, items) {
        const fresh = new Map(items.map((item, index) => [item.id, { item, index }]));
        for (const [key, entry] of this.#entries) {
            if (entry.folderID !== folderID) continue;
            const current = fresh.get(entry.itemID);
            if (!current) this.#entries.delete(key);
            else Object.assign(entry, { itemIndex: current.index, content: current.item.content });
        }
    }

    get count() {
        return this.#entries.size;
    }

    clear() {
        this.#entries.clear();
    }

    orderedContents() {
        const folderIndex = (id) => this.#folderOrder.get(id) ?? Number.MAX_SAFE_INTEGER;
        return [...this.#entries.values()]
            .sort((a, b) => folderIndex(a.folderID) - folderIndex(b.folderID) || a.itemIndex - b.itemIndex)
            .map((entry) => entry.content);
    }

    text() {
        return joinPrompts(this.orderedContents());
    }
}

// What Insert and Copy put out: the contents separated by one blank line. Line ends become "\n",
// which is all a message box keeps anyway, and a file's final line ends are dropped so that the
// separation stays one blank line.
export function joinPrompts(contents) {
    return contents.map((content) => content.replace(/\r\n?/g, '\n').replace(/\n+$/, '')).join('\n\n');
}

function entryKey(folderID, itemID) {
    return JSON.stringify([folderID, itemID]);
}
