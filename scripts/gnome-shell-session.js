// SPDX-License-Identifier: GPL-3.0-or-later
// What the probes that scripts/gnome-shell-session.sh runs inside GNOME
// Shell share; they find it as imports.perf.session.
/* exported dir, fact, waitFor, sessionReady */
const { Gio, GLib } = imports.gi;

const Main = imports.ui.main;
const Scripting = imports.ui.scripting;

// Where the probe writes: its facts, its pictures.
var dir = GLib.getenv('TRAMELO_PROBE_DIR');

function writeLine(name, line) {
    const stream = Gio.File.new_for_path(`${dir}/${name}`)
        .append_to(Gio.FileCreateFlags.NONE, null);
    stream.write_all(new TextEncoder().encode(`${line}\n`), null);
    stream.close(null);
}

// Adds a line "KEY VALUE" to the file facts.
function fact(key, value) {
    writeLine('facts', `${key} ${value}`);
}

// Resolves to test()'s first true value, looking every tenth of a second;
// rejects after the given seconds.
async function waitFor(what, seconds, test) {
    for (let i = 0; i < seconds * 10; i++) {
        const value = test();
        if (value)
            return value;
        // eslint-disable-next-line no-await-in-loop
        await Scripting.sleep(100);
    }
    throw new Error(`no ${what} within ${seconds} s`);
}

// Tells the session script the Shell's X display and waits until the
// XSETTINGS daemon that it then starts is there. Clears the screen for what
// follows: as root the Shell warns about a privileged session in a banner
// over the windows' title bars, and the overview is open at start.
async function sessionReady() {
    writeLine('display', GLib.getenv('DISPLAY'));
    await waitFor('XSETTINGS daemon', 60,
        () => GLib.file_test(`${dir}/xsettings-ready`, GLib.FileTest.EXISTS));
    for (const source of Main.messageTray.getSources())
        source.destroy();
    Main.overview.hide();
    await waitFor('overview hidden', 10, () => !Main.overview.visible);
}
