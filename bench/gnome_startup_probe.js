// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside GNOME Shell 43 (scripts/gnome-shell-session.sh, started by
// bench/gnome_startup.sh): launches the desktop program and the bare Qt
// window, interleaved, on X11 (through Xwayland) and on Wayland, and writes
// for each launch the time from the launch until the Shell maps the window,
// the process's peak resident memory then, and the platform the window came
// on, as lines of the file facts: "PROGRAM.PLATFORM MICROSECONDS KIBIBYTES
// x11|wayland".
/* exported run, METRICS */
const { Gio, GLib, Meta } = imports.gi;

const Scripting = imports.ui.scripting;
const { fact, waitFor, sessionReady } = imports.perf.session;

var METRICS = {};

Gio._promisify(Gio.Subprocess.prototype, 'wait_async', 'wait_finish');

// The program's launches. The desktop program chooses its platform itself:
// with QT_QPA_PLATFORM unset it takes X11 on GNOME. The bare window has no
// choice of its own, so it is told.
const kLaunches = [
    ['tramelo.x11', 'TRAMELO_BENCH_PROGRAM', null],
    ['bare.x11', 'TRAMELO_BENCH_BARE', 'xcb'],
    ['tramelo.wayland', 'TRAMELO_BENCH_PROGRAM', 'wayland'],
    ['bare.wayland', 'TRAMELO_BENCH_BARE', 'wayland'],
];

// Microseconds, kibibytes and platform of one launch.
async function launch(program, platform) {
    const launcher = new Gio.SubprocessLauncher({
        flags: Gio.SubprocessFlags.STDOUT_SILENCE | Gio.SubprocessFlags.STDERR_SILENCE,
    });
    if (platform)
        launcher.setenv('QT_QPA_PLATFORM', platform, true);
    else
        launcher.unsetenv('QT_QPA_PLATFORM');
    let mapped = null;
    let type = null;
    let pid = -1;
    const watch = global.window_manager.connect('map', (wm, actor) => {
        const window = actor.meta_window;
        if (window.get_pid() === pid && mapped === null) {
            mapped = GLib.get_monotonic_time();
            type = window.get_client_type() === Meta.WindowClientType.X11 ? 'x11' : 'wayland';
        }
    });
    const start = GLib.get_monotonic_time();
    const process = launcher.spawnv([program]);
    pid = Number(process.get_identifier());
    try {
        await waitFor('mapped window', 30, () => mapped !== null);
        const [, bytes] = GLib.file_get_contents(`/proc/${pid}/status`);
        const peak = /^VmHWM:\s+(\d+)/m.exec(new TextDecoder().decode(bytes));
        return [mapped - start, peak ? Number(peak[1]) : 0, type];
    } finally {
        global.window_manager.disconnect(watch);
        process.send_signal(15);
        await process.wait_async(null);
        // The Shell is done with the window before the next launch.
        await Scripting.sleep(300);
    }
}

async function run() {
    /* eslint-disable no-await-in-loop */
    await sessionReady();
    const runs = Number(GLib.getenv('TRAMELO_BENCH_RUNS') || '15');
    // The first launch of each fills the file cache.
    for (const [, variable, platform] of kLaunches)
        await launch(GLib.getenv(variable), platform);
    for (let i = 0; i < runs; i++) {
        for (const [name, variable, platform] of kLaunches) {
            const result = await launch(GLib.getenv(variable), platform);
            fact(name, result.join(' '));
        }
    }
}
