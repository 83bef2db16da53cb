// Groups folders by category path the way the app's sidebar does: nothing is sorted, a group stands
// where its first folder put it, and a leaf is added even beside a group of the same title.

export function buildSidebarTree(entries, rootKey) {
    const nodes = [];
    for (const entry of entries) insertPath(nodes, rootKey, entry.path, 0, entry.leafID);
    return nodes;
}

function insertPath(nodes, parentKey, path, index, leafID) {
    if (index >= path.length) return;
    const element = path[index];
    if (index === path.length - 1) {
        nodes.push({ id: `leaf:${leafID}`, title: element, leafID, children: [] });
        return;
    }
    const key = `${parentKey}/${element}`;
    const group = nodes.find((node) => node.id === key);
    if (group) {
        insertPath(group.children, key, path, index + 1, leafID);
        return;
    }
    const node = { id: key, title: element, leafID: null, children: [] };
    insertPath(node.children, key, path, index + 1, leafID);
    nodes.push(node);
}

// The folders of a "list" reply as the sidebar's library part shows them.
export function folderTree(folders) {
    return buildSidebarTree(
        folders.map((folder) => ({ leafID: folder.id, path: [...folder.category, folder.name] })),
        'local',
    );
}
