// Runs inside the chat page (scripting.executeScript serialises it), so it must not use anything
// from outside its own body. It puts the text into the conversation's message box at the cursor as
// one edit, so that the page's own editor handles it once, however many lines and prompts it holds:
// typed line by line, thousands of prompts would keep a chat page busy for minutes.
// Returns "inserted" or "no-message-box".
export function insertIntoMessageBox(text) {
    const siteEditors = {
        'chatgpt.com': ['#prompt-textarea', 'div.ProseMirror[contenteditable="true"]'],
        'claude.ai': ['div.ProseMirror[contenteditable="true"]', '[contenteditable="true"][role="textbox"]'],
        'gemini.google.com': ['rich-textarea .ql-editor[contenteditable="true"]', '.ql-editor[contenteditable="true"]'],
        'grok.com': ['textarea', 'div.ProseMirror[contenteditable="true"]'],
        'www.perplexity.ai': ['#ask-input', 'textarea', '[contenteditable="true"][role="textbox"]'],
    };

    const isTextField = (element) =>
        element instanceof HTMLTextAreaElement ||
        (element instanceof HTMLInputElement && /^(text|search|)$/.test(element.type));
    const isEditable = (element) =>
        element instanceof HTMLElement && !element.disabled && !element.readOnly &&
        (isTextField(element) || element.isContentEditable);
    const isVisible = (element) => element.getClientRects().length > 0;

    const focusedEditable = () => {
        let element = document.activeElement;
        while (element?.shadowRoot?.activeElement) element = element.shadowRoot.activeElement;
        return isEditable(element) ? element : null;
    };
    const firstVisible = (selectors) => {
        for (const selector of selectors)
            for (const element of document.querySelectorAll(selector))
                if (isEditable(element) && isVisible(element)) return element;
        return null;
    };

    const box =
        focusedEditable() ??
        firstVisible(siteEditors[location.hostname] ?? []) ??
        firstVisible(['textarea', '[contenteditable="true"]', '[role="textbox"][contenteditable]']);
    if (!box) return 'no-message-box';

    if (box.isContentEditable) {
        // Read the caret before focusing: Chromium's focus moves a caret from outside the box
        // to the box's start.
        const selection = window.getSelection();
        const caret =
            selection.rangeCount > 0 && box.contains(selection.getRangeAt(0).commonAncestorContainer)
                ? selection.getRangeAt(0).cloneRange()
                : null;
        if (document.activeElement !== box) box.focus();
        selection.removeAllRanges();
        if (caret) {
            selection.addRange(caret);
        } else {
            // No caret of the user's in the box: after the draft, on a paragraph of its own.
            const end = document.createRange();
            end.selectNodeContents(box);
            end.collapse(false);
            selection.addRange(end);
            if (box.textContent.trim() !== '') document.execCommand('insertParagraph');
        }
    } else if (document.activeElement !== box) {
        box.focus();
    }
    // Typed through the editing commands, each line of the text would be an edit of its own, and
    // thousands of prompts would keep the page's editor busy for minutes.
    if (isTextField(box)) {
        box.setRangeText(text, box.selectionStart, box.selectionEnd, 'end');
    } else {
        // The chat sites' editors take a paste whole, in one transaction of their own.
        const data = new DataTransfer();
        data.setData('text/plain', text);
        const paste = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
        box.dispatchEvent(paste);
        if (paste.defaultPrevented) return 'inserted';
        // An editor that leaves pastes to the browser: the lines, with line breaks between them,
        // at the caret. Runs of spaces and a line's end spaces would collapse, so they do not break.
        const lines = new DocumentFragment();
        text.split('\n').forEach((line, index) => {
            if (index > 0) lines.append(document.createElement('br'));
            if (line) lines.append(line.replace(/ (?= )|^ | $/g, '\u00a0'));
        });
        // The selection's own range: the caret follows it to the text's end without a layout now.
        const range = window.getSelection().getRangeAt(0);
        range.deleteContents();
        const last = lines.lastChild;
        range.insertNode(lines);
        if (last) range.setStartAfter(last);
        range.collapse(true);
    }
    box.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
    return 'inserted';
}
