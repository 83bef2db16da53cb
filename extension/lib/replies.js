// The helper's replies, checked before the popup shows anything from them. Every reply of the list
// actions carries "folders" or "items"; "warning" and "error" are sentences for the user.

import { text } from './texts.js';

const isString = (value) => typeof value === 'string';

function items(value) {
    if (!Array.isArray(value)) return null;
    return value.filter((item) => isString(item?.id) && isString(item?.name) && isString(item?.content));
}

function folders(value) {
    if (!Array.isArray(value)) return null;
    return value
        .filter((folder) => isString(folder?.id) && isString(folder?.name))
        .map((folder) => ({
            id: folder.id,
            name: folder.name,
            category: Array.isArray(folder.category) && folder.category.every(isString) ? folder.category : [],
        }));
}

function errorOf(reply) {
    return { kind: 'error', message: isString(reply?.error) ? reply.error : text.unexpectedReply };
}

function itemList(reply) {
    const list = items(reply?.items);
    if (!list) return errorOf(reply);
    return isString(reply.warning) ? { kind: 'items', items: [], warning: reply.warning } : { kind: 'items', items: list };
}

// "list": the folders, or the items of a library still in its older one-folder form.
export function readListReply(reply) {
    const list = folders(reply?.folders);
    if (list) return { kind: 'folders', folders: list };
    return itemList(reply);
}

export function readListFolderReply(reply) {
    return itemList(reply);
}

export function readCommandReply(reply) {
    if (reply?.ok === true) return { kind: 'result', ok: true };
    if (reply?.ok === false) return { kind: 'result', ok: false, error: isString(reply.error) ? reply.error : text.unexpectedReply };
    return { kind: 'result', ok: false, error: text.unexpectedReply };
}
