import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { filterFolders, foldCase, promptMatches } from '../../extension/lib/filter.js';
import { HostClient, HostError } from '../../extension/lib/host_client.js';
import { readCommandReply, readListFolderReply, readListReply } from '../../extension/lib/replies.js';
import { Selection, joinPrompts } from '../../extension/lib/selection.js';
import { folderTree } from '../../extension/lib/sidebar_tree.js';
import { text } from '../../extension/lib/texts.js';

// Titles of a tree, groups as [title, children], leaves as their folder id.
const shape = (nodes) => nodes.map((node) => (node.leafID === null ? [node.title, shape(node.children)] : node.leafID));

describe('folder tree', () => {
    test('groups folders by category in first-appearance order, like the sidebar', () => {
        const folders = [
            { id: 'a', name: 'Alpha', category: ['Work', 'Mail'] },
            { id: 'b', name: 'Beta', category: [] },
            { id: 'c', name: 'Gamma', category: ['Work'] },
            { id: 'd', name: 'Delta', category: ['Work', 'Mail'] },
            { id: 'e', name: 'Mail', category: ['Work'] },
            { id: 'f', name: 'Épsilon', category: ['Home', 'Mail'] },
        ];
        assert.deepEqual(shape(folderTree(folders)), [
            ['Work', [['Mail', ['a', 'd']], 'c', 'e']],
            'b',
            ['Home', [['Mail', ['f']]]],
        ]);
    });

    test('keys keep leaves apart from groups and levels apart by parent', () => {
        const [work, home] = folderTree([
            { id: 'x', name: 'Notes', category: ['Work'] },
            { id: 'y', name: 'Notes', category: ['Home'] },
        ]);
        assert.equal(work.id, 'local/Work');
        assert.equal(work.children[0].id, 'leaf:x');
        assert.equal(home.children[0].id, 'leaf:y');
    });
});

describe('filter', () => {
    test('folds case in every script', () => {
        assert.equal(foldCase('Straße ΣΟΦΟΣ ﬁle \u212A'), 'strasse σοφοσ file k');
    });

    test('keeps the folders whose name or categories hold every word', () => {
        const folders = [
            { id: 'a', name: 'Mail replies', category: ['Work'] },
            { id: 'b', name: 'Straßenbahn', category: [] },
            { id: 'c', name: 'Recipes', category: ['Home', 'Kitchen'] },
            { id: 'd', name: 'Work notes', category: ['Home'] },
        ];
        const cases = [
            ['', ['a', 'b', 'c', 'd']],
            ['  ', ['a', 'b', 'c', 'd']],
            ['work', ['a', 'd']],
            ['WORK mail', ['a']],
            ['strasse', ['b']],
            ['home kitchen rec', ['c']],
            ['work kitchen', []],
        ];
        for (const [filter, ids] of cases)
            assert.deepEqual(
                filterFolders(folders, filter).map((folder) => folder.id),
                ids,
                filter,
            );
    });

    test('matches prompts by name only', () => {
        const item = { name: 'Résumé Review.md', content: 'tone' };
        assert.ok(promptMatches(item, 'RÉSUMÉ rev'));
        assert.ok(promptMatches(item, ''));
        assert.ok(!promptMatches(item, 'tone'));
    });
});

describe('selection', () => {
    const item = (id, content) => ({ id, name: id, content });

    test('keeps choices across folders and puts them out in folder order, then item order', () => {
        const selection = new Selection();
        selection.setFolderOrder(['first', 'second']);
        selection.set('second', item('s1', 'second folder'), 0, true);
        selection.set('first', item('f2', 'later item'), 1, true);
        selection.set('first', item('f1', 'earlier item'), 0, true);
        assert.equal(selection.count, 3);
        assert.ok(selection.has('first', 'f1'));
        assert.equal(selection.text(), 'earlier item\n\nlater item\n\nsecond folder');

        selection.set('first', item('f2', 'later item'), 1, false);
        assert.equal(selection.text(), 'earlier item\n\nsecond folder');
    });

    test('the same item id in two folders is two choices', () => {
        const selection = new Selection();
        selection.setFolderOrder(['a', 'b']);
        selection.set('a', item('linked:x.md', 'A'), 0, true);
        selection.set('b', item('linked:x.md', 'B'), 0, true);
        assert.equal(selection.text(), 'A\n\nB');
    });

    test('a folder read again updates contents and order and drops prompts that are gone', () => {
        const selection = new Selection();
        selection.setFolderOrder(['a']);
        selection.set('a', item('one', 'old one'), 0, true);
        selection.set('a', item('two', 'two'), 1, true);
        selection.set('a', item('gone', 'gone'), 2, true);
        selection.updateFolder('a', [item('two', 'two'), item('one', 'new one')]);
        assert.equal(selection.count, 2);
        assert.equal(selection.text(), 'two\n\nnew one');
    });

    test('joined text: one blank line between prompts, line ends as "\\n", other text untouched', () => {
        const cases = [
            [['a'], 'a'],
            [['a\n', 'b\r\n\r\n'], 'a\n\nb'],
            [['say "hi"\r\nnext 🙂', 'x\ry'], 'say "hi"\nnext 🙂\n\nx\ny'],
            [['  indented\n\ninside\n'], '  indented\n\ninside'],
            [['<b>&amp;</b>'], '<b>&amp;</b>'],
        ];
        for (const [contents, expected] of cases) assert.equal(joinPrompts(contents), expected, JSON.stringify(contents));
    });
});

describe('replies', () => {
    test('list: folders, legacy items, warnings and errors', () => {
        const cases = [
            [
                { folders: [{ id: '1', name: 'N', category: ['C'] }, { id: 2, name: 'bad' }, { id: '3', name: 'M', category: 'x' }] },
                { kind: 'folders', folders: [{ id: '1', name: 'N', category: ['C'] }, { id: '3', name: 'M', category: [] }] },
            ],
            [{ folders: [] }, { kind: 'folders', folders: [] }],
            [{ items: [{ id: 'i', name: 'n', content: 'c' }] }, { kind: 'items', items: [{ id: 'i', name: 'n', content: 'c' }] }],
            [
                { items: [], warning: 'Unable to read shared Markdown folders. Open the Mac app.' },
                { kind: 'items', items: [], warning: 'Unable to read shared Markdown folders. Open the Mac app.' },
            ],
            [{ ok: false, error: 'Invalid native message.' }, { kind: 'error', message: 'Invalid native message.' }],
            [null, { kind: 'error', message: text.unexpectedReply }],
        ];
        for (const [reply, expected] of cases) assert.deepEqual(readListReply(reply), expected, JSON.stringify(reply));
    });

    test('listFolder: items or the warning as the helper words it', () => {
        const warning =
            'This folder is too large for the browser (more than 1 MB of prompts). Split it into smaller folders.';
        assert.deepEqual(readListFolderReply({ items: [], warning }), { kind: 'items', items: [], warning });
        assert.deepEqual(readListFolderReply({ folders: [] }), { kind: 'error', message: text.unexpectedReply });
    });

    test('openManager: ok, the error as worded, anything else unexpected', () => {
        assert.deepEqual(readCommandReply({ ok: true }), { kind: 'result', ok: true });
        assert.deepEqual(readCommandReply({ ok: false, error: 'Timed out opening Quillary.' }), {
            kind: 'result',
            ok: false,
            error: 'Timed out opening Quillary.',
        });
        assert.deepEqual(readCommandReply({ ok: 'yes' }), { kind: 'result', ok: false, error: text.unexpectedReply });
    });
});

// A stand-in for a browser's native messaging port.
class FakePort {
    sent = [];
    error = undefined;
    disconnected = false;
    #messageListeners = [];
    #disconnectListeners = [];
    onMessage = { addListener: (listener) => this.#messageListeners.push(listener) };
    onDisconnect = { addListener: (listener) => this.#disconnectListeners.push(listener) };
    postMessage(message) {
        this.sent.push(message);
    }
    disconnect() {
        this.disconnected = true;
    }
    reply(message) {
        for (const listener of this.#messageListeners) listener(message);
    }
    drop(reason) {
        this.error = reason === undefined ? undefined : { message: reason };
        for (const listener of this.#disconnectListeners) listener();
    }
}

function clientWithPorts() {
    const ports = [];
    const client = new HostClient(
        () => {
            const port = new FakePort();
            ports.push(port);
            return port;
        },
        (port) => port.error?.message,
    );
    return { client, ports };
}

describe('host client', () => {
    test('one port for the popup; replies answer requests in order', async () => {
        const { client, ports } = clientWithPorts();
        const list = client.request({ action: 'list' });
        const folder = client.request({ action: 'listFolder', folderID: 'f' });
        assert.equal(ports.length, 1);
        assert.deepEqual(ports[0].sent, [{ action: 'list' }, { action: 'listFolder', folderID: 'f' }]);
        ports[0].reply({ folders: [] });
        ports[0].reply({ items: [] });
        assert.deepEqual(await list, { folders: [] });
        assert.deepEqual(await folder, { items: [] });

        client.close();
        assert.ok(ports[0].disconnected);
    });

    test('a lost connection fails what is pending, with registration advice when the host is unknown', async () => {
        const cases = [
            ['Specified native messaging host not found.', text.hostNotRegistered],
            ['No such native application com.corvanti.quillary', text.hostNotRegistered],
            ['Access to the specified native messaging host is forbidden.', text.hostNotRegistered],
            ['Native host has exited.', text.hostStopped('Native host has exited.')],
            [undefined, text.hostStopped('no reason given')],
        ];
        for (const [reason, expected] of cases) {
            const { client, ports } = clientWithPorts();
            const pending = [client.request({ action: 'list' }), client.request({ action: 'openManager' })];
            ports[0].drop(reason);
            for (const request of pending) await assert.rejects(request, new HostError(expected));
        }
    });

    test('the next request after a lost connection opens a new port', async () => {
        const { client, ports } = clientWithPorts();
        const first = client.request({ action: 'list' });
        ports[0].drop('Error when communicating with the native messaging host.');
        await assert.rejects(first, HostError);
        const second = client.request({ action: 'list' });
        assert.equal(ports.length, 2);
        ports[0].reply({ folders: ['stale'] });
        ports[1].reply({ folders: [] });
        assert.deepEqual(await second, { folders: [] });
    });
});
