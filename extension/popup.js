import { HostClient, HostError } from './lib/host_client.js';
import { insertIntoMessageBox } from './lib/insertion.js';
import { filterFolders, promptMatches } from './lib/filter.js';
import { readCommandReply, readListFolderReply, readListReply } from './lib/replies.js';
import { Selection } from './lib/selection.js';
import { folderTree } from './lib/sidebar_tree.js';
import { hostName, text } from './lib/texts.js';

const api = globalThis.browser ?? globalThis.chrome;
const element = (id) => document.getElementById(id);
const ui = {
    back: element('back'),
    backLabel: element('back-label'),
    heading: element('heading'),
    filter: element('filter'),
    message: element('message'),
    folders: element('folders'),
    items: element('items'),
    count: element('count'),
    insert: element('insert'),
    copy: element('copy'),
    openManager: element('open-manager'),
};

const host = new HostClient(
    () => api.runtime.connectNative(hostName),
    // Firefox names the reason on the port, Chromium in lastError during the disconnect listener.
    (port) => port.error?.message ?? api.runtime.lastError?.message,
);
const selection = new Selection();
// The older one-folder library has no folder ids; its prompts are kept under this one.
const legacyFolderID = '';
// What the filter field filters: the folders of the "list" reply, or the prompts shown.
let shownFolders = null;

function showMessage(message, kind = 'info') {
    ui.message.textContent = message ?? '';
    ui.message.className = kind;
    ui.message.hidden = !message;
}

function updateActions() {
    ui.count.textContent = text.selectedCount(selection.count);
    ui.insert.disabled = selection.count === 0;
    ui.copy.disabled = selection.count === 0;
}

function reportFailure(error) {
    showMessage(error instanceof HostError ? error.message : String(error?.message ?? error), 'error');
}

function treeNodes(nodes, foldersByID) {
    return nodes.map((node) => {
        const row = document.createElement('li');
        if (node.leafID === null) {
            const title = document.createElement('span');
            title.className = 'group-title';
            title.textContent = node.title;
            const children = document.createElement('ul');
            children.append(...treeNodes(node.children, foldersByID));
            row.append(title, children);
        } else {
            const button = document.createElement('button');
            button.type = 'button';
            button.className = 'folder';
            button.textContent = node.title;
            button.addEventListener('click', () => openFolder(foldersByID.get(node.leafID)));
            row.append(button);
        }
        return row;
    });
}

function emptyRow(message) {
    const empty = document.createElement('li');
    empty.className = 'empty';
    empty.textContent = message;
    return empty;
}

function setFilter(placeholder) {
    ui.filter.value = '';
    ui.filter.placeholder = placeholder;
    ui.filter.setAttribute('aria-label', placeholder);
}

function showFolders(folders) {
    ui.heading.textContent = text.title;
    ui.back.hidden = true;
    ui.items.hidden = true;
    ui.folders.hidden = false;
    shownFolders = folders;
    setFilter(text.filterFolders);
    showFilteredFolders();
}

function showFilteredFolders() {
    if (shownFolders.length === 0) {
        ui.folders.replaceChildren(emptyRow(text.noFolders));
        return;
    }
    const folders = filterFolders(shownFolders, ui.filter.value);
    if (folders.length === 0) {
        ui.folders.replaceChildren(emptyRow(text.nothingMatches));
        return;
    }
    ui.folders.replaceChildren(...treeNodes(folderTree(folders), new Map(folders.map((f) => [f.id, f]))));
}

// Prompts the filter leaves out are hidden, not removed: their places and checks stay.
function showFilteredItems() {
    let shown = 0;
    for (const row of ui.items.querySelectorAll('li[data-name]')) {
        row.hidden = !promptMatches({ name: row.dataset.name }, ui.filter.value);
        if (!row.hidden) shown += 1;
    }
    ui.items.querySelector('li.nothing-matches')?.remove();
    if (shown === 0 && ui.items.querySelector('li[data-name]')) {
        const none = emptyRow(text.nothingMatches);
        none.classList.add('nothing-matches');
        ui.items.append(none);
    }
}

function showItems(folderID, items) {
    ui.folders.hidden = true;
    ui.items.hidden = false;
    shownFolders = null;
    setFilter(text.filterPrompts);
    if (items.length === 0) {
        ui.items.replaceChildren(emptyRow(text.emptyFolder));
        return;
    }
    ui.items.replaceChildren(
        ...items.map((item, index) => {
            const row = document.createElement('li');
            row.dataset.name = item.name;
            const label = document.createElement('label');
            const box = document.createElement('input');
            box.type = 'checkbox';
            box.checked = selection.has(folderID, item.id);
            box.addEventListener('change', () => {
                selection.set(folderID, item, index, box.checked);
                updateActions();
            });
            const name = document.createElement('span');
            name.textContent = item.name;
            label.title = item.content.slice(0, 300);
            label.append(box, name);
            row.append(label);
            return row;
        }),
    );
}

async function openFolder(folder) {
    const started = performance.now();
    showMessage(null);
    ui.heading.textContent = folder.name;
    ui.backLabel.textContent = text.back;
    ui.back.hidden = false;
    let view;
    try {
        view = readListFolderReply(await host.request({ action: 'listFolder', folderID: folder.id }));
    } catch (error) {
        showItems(folder.id, []);
        reportFailure(error);
        return;
    }
    if (view.kind === 'error') showMessage(view.message, 'error');
    else if (view.warning) showMessage(view.warning, 'warning');
    selection.updateFolder(folder.id, view.items ?? []);
    showItems(folder.id, view.items ?? []);
    updateActions();
    performance.measure('folder-items', { start: started, end: performance.now() });
}

async function loadFolders() {
    showMessage(text.loading);
    const requested = performance.now();
    let view;
    try {
        view = readListReply(await host.request({ action: 'list' }));
        performance.measure('list-reply', { start: requested, end: performance.now() });
    } catch (error) {
        reportFailure(error);
        return;
    }
    showMessage(null);
    if (view.kind === 'error') {
        showMessage(view.message, 'error');
    } else if (view.kind === 'folders') {
        selection.setFolderOrder(view.folders.map((folder) => folder.id));
        ui.back.addEventListener('click', () => {
            showMessage(null);
            showFolders(view.folders);
        });
        showFolders(view.folders);
    } else {
        if (view.warning) showMessage(view.warning, 'warning');
        selection.setFolderOrder([legacyFolderID]);
        showItems(legacyFolderID, view.items);
    }
    performance.measure('folder-list', { start: 0, end: performance.now() });
}

// The tab the popup works on: the active one; a popup opened as a tab by the browser tests names
// its target with ?target=URL instead.
async function targetTab() {
    const target = new URLSearchParams(location.search).get('target');
    const [tab] = await api.tabs.query(target ? { url: target } : { active: true, currentWindow: true });
    return tab;
}

async function insertSelection() {
    const started = performance.now();
    const tab = await targetTab();
    if (!tab) {
        showMessage(text.noTab, 'error');
        return;
    }
    let outcome;
    try {
        const [injection] = await api.scripting.executeScript({
            target: { tabId: tab.id },
            func: insertIntoMessageBox,
            args: [selection.text()],
        });
        outcome = injection?.result;
    } catch (error) {
        showMessage(text.cannotInsert(error?.message ?? String(error)), 'error');
        return;
    }
    if (outcome === 'inserted') showMessage(text.inserted(selection.count));
    else showMessage(text.noMessageBox, 'error');
    performance.measure('insert', { start: started, end: performance.now() });
}

async function copySelection() {
    try {
        await navigator.clipboard.writeText(selection.text());
        showMessage(text.copied(selection.count));
    } catch (error) {
        showMessage(text.copyFailed(error?.message ?? String(error)), 'error');
    }
}

async function openManager() {
    ui.openManager.disabled = true;
    try {
        const result = readCommandReply(await host.request({ action: 'openManager' }));
        if (result.ok) showMessage(text.opening);
        else showMessage(result.error, 'error');
    } catch (error) {
        reportFailure(error);
    } finally {
        ui.openManager.disabled = false;
    }
}

ui.filter.addEventListener('input', () => (shownFolders ? showFilteredFolders() : showFilteredItems()));
// Return opens the first folder the filter leaves.
ui.filter.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && shownFolders) ui.folders.querySelector('button.folder')?.click();
});
ui.insert.textContent = text.insert;
ui.copy.textContent = text.copy;
ui.openManager.textContent = text.openManager;
ui.insert.addEventListener('click', insertSelection);
ui.copy.addEventListener('click', copySelection);
ui.openManager.addEventListener('click', openManager);
window.addEventListener('pagehide', () => host.close());
updateActions();
loadFolders();
