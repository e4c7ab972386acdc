// SPDX-License-Identifier: GPL-3.0-or-later
// What the probes that scripts/gnome-shell-session.sh runs inside GNOME
// Shell share. An ES module, as the probes are, on every Shell: the probe
// imports it as './session.js'. The Shell's own main module comes from the
// script's entry module (useShell), since it is a legacy module before
// Shell 45 and an ES module from 45 on, and can't be imported the same way
// on both.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';

let Main = null;

// Called by the entry module before the probe runs.
export function useShell(main) {
    Main = main;
}

// The Shell's major version, as the session script read it from
// gnome-shell --version.
export const shellVersion = Number(GLib.getenv('TRAMELO_SHELL_VERSION') || '0');

// Where the probe writes: its facts, its pictures.
export const dir = GLib.getenv('TRAMELO_PROBE_DIR');

function writeLine(name, line) {
    const stream = Gio.File.new_for_path(`${dir}/${name}`)
        .append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(new TextEncoder().encode(`${line}\n`), null);
    stream.close(null);
}

// Adds a line "KEY VALUE" to the file facts.
export function fact(key, value) {
    writeLine('facts', `${key} ${value}`);
}

// Resolves after the given milliseconds, the main loop running meanwhile.
export function sleep(milliseconds) {
    return new Promise(resolve => {
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, milliseconds, () => {
            resolve();
            return GLib.SOURCE_REMOVE;
        });
    });
}

// Resolves to test()'s first true value, looking every tenth of a second;
// rejects after the given seconds.
export async function waitFor(what, seconds, test) {
    for (let i = 0; i < seconds * 10; i++) {
        const value = test();
        if (value)
            return value;
        // eslint-disable-next-line no-await-in-loop
        await sleep(100);
    }
    throw new Error(`no ${what} within ${seconds} s`);
}

// Tells the session script that the probe runs, and the Shell's X display,
// and waits until the XSETTINGS daemon that it then starts is there. Clears
// the screen for what follows: as root the Shell warns about a privileged
// session in a banner over the windows' title bars (Shell 43), and the
// overview is open at start.
export async function sessionReady() {
    writeLine('display', GLib.getenv('DISPLAY'));
    await waitFor('XSETTINGS daemon', 60,
        () => GLib.file_test(`${dir}/xsettings-ready`, GLib.FileTest.EXISTS));
    for (const source of Main.messageTray.getSources())
        source.destroy();
    await hideOverview();
}

// Whether the overview is open: it takes the pointer and the keyboard, and
// a click meant for a window lands on the window's preview instead.
export function overviewVisible() {
    return Main.overview.visible;
}

// Closes the overview, if it is open, and waits until it is gone.
export async function hideOverview() {
    Main.overview.hide();
    await waitFor('overview hidden', 10, () => !Main.overview.visible);
}
