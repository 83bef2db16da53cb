// One connection to the native helper for as long as the popup is open. The helper answers strictly
// in order, so replies are matched to requests first in, first out. When the popup closes the
// browser closes the helper's input, and the helper ends.

import { text } from './texts.js';

export class HostError extends Error {}

export class HostClient {
    #connect;
    #errorOf;
    #port = null;
    #pending = [];

    // connect() opens a port to the helper; errorOf(port) gives the browser's reason for a
    // disconnection, read inside the disconnect listener (Chromium's lastError lives only there).
    constructor(connect, errorOf) {
        this.#connect = connect;
        this.#errorOf = errorOf;
    }

    request(message) {
        return new Promise((resolve, reject) => {
            const port = this.#openPort();
            this.#pending.push({ resolve, reject });
            try {
                port.postMessage(message);
            } catch (error) {
                this.#fail(port, error?.message);
            }
        });
    }

    close() {
        const port = this.#port;
        if (!port) return;
        this.#fail(port, 'closed');
        port.disconnect();
    }

    #openPort() {
        if (this.#port) return this.#port;
        const port = this.#connect();
        this.#port = port;
        port.onMessage.addListener((reply) => {
            if (port !== this.#port) return;
            this.#pending.shift()?.resolve(reply);
        });
        port.onDisconnect.addListener(() => this.#fail(port, this.#errorOf(port)));
        return port;
    }

    #fail(port, reason) {
        if (port !== this.#port) return;
        this.#port = null;
        const pending = this.#pending;
        this.#pending = [];
        const error = new HostError(describeDisconnection(reason));
        for (const request of pending) request.reject(error);
    }
}

// The browsers word a missing or refused registration in their own ways.
const registrationProblem = /not found|no such native application|forbidden|not allowed/i;

export function describeDisconnection(reason) {
    if (reason && registrationProblem.test(reason)) return text.hostNotRegistered;
    return text.hostStopped(reason || 'no reason given');
}
