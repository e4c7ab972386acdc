// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside GNOME Shell (scripts/gnome-shell-session.sh, started by
// bench/gnome_startup.sh; Shell 43 and 45 or later alike): launches the
// desktop program and the bare Qt window, interleaved, on X11 (through
// Xwayland) and on Wayland, and writes for each launch the time from the
// launch until the Shell maps the window, the process's peak resident memory
// and the processor time it has used by then, and the platform the window
// came on, as lines of the file facts:
// "PROGRAM.PLATFORM MICROSECONDS KIBIBYTES CPU_MILLISECONDS x11|wayland".
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';

import {fact, sleep, waitFor, sessionReady} from './session.js';

Gio._promisify(Gio.Subprocess.prototype, 'wait_async', 'wait_finish');

// QT_QPA_PLATFORM for a platform the program is told to take.
const kPlatformVariable = {x11: 'xcb', wayland: 'wayland'};

// The processor time a process has used so far, all its threads together,
// in milliseconds: the first figure of each thread's schedstat, in
// nanoseconds.
function processorTime(pid) {
    const tasks = Gio.File.new_for_path(`/proc/${pid}/task`)
        .enumerate_children('standard::name', Gio.FileQueryInfoFlags.NONE, null);
    let nanoseconds = 0;
    for (let info = tasks.next_file(null); info; info = tasks.next_file(null)) {
        try {
            const [, bytes] = GLib.file_get_contents(
                `/proc/${pid}/task/${info.get_name()}/schedstat`);
            nanoseconds += Number(new TextDecoder().decode(bytes).split(' ')[0]);
        } catch (error) {
            // a thread that has ended meanwhile
        }
    }
    tasks.close(null);
    return nanoseconds / 1e6;
}

// Microseconds, kibibytes, processor milliseconds and platform of one
// launch.
async function launch(program, platform) {
    const launcher = new Gio.SubprocessLauncher({
        flags: Gio.SubprocessFlags.STDOUT_SILENCE | Gio.SubprocessFlags.STDERR_SILENCE,
    });
    if (platform)
        launcher.setenv('QT_QPA_PLATFORM', platform, true);
    else
        launcher.unsetenv('QT_QPA_PLATFORM');
    let mapped = null;
    let window = null;
    let pid = -1;
    const watch = global.window_manager.connect('map', (wm, actor) => {
        if (actor.meta_window.get_pid() === pid && mapped === null) {
            mapped = GLib.get_monotonic_time();
            window = actor.meta_window;
        }
    });
    const start = GLib.get_monotonic_time();
    const process = launcher.spawnv([program]);
    pid = Number(process.get_identifier());
    try {
        await waitFor('mapped window', 30, () => mapped !== null);
        const [, bytes] = GLib.file_get_contents(`/proc/${pid}/status`);
        const peak = /^VmHWM:\s+(\d+)/m.exec(new TextDecoder().decode(bytes));
        const cpu = processorTime(pid);
        const type = window.get_client_type() === Meta.WindowClientType.X11 ? 'x11' : 'wayland';
        return [mapped - start, peak ? Number(peak[1]) : 0, cpu, type];
    } finally {
        global.window_manager.disconnect(watch);
        // Closed as the Shell closes a window, once the Shell is done
        // setting it up: Mutter 43 ends itself on an X error when an X11
        // window it is still framing vanishes.
        await sleep(500);
        if (window)
            window.delete(global.display.get_current_time_roundtrip());
        else
            process.send_signal(15);
        let timeout = GLib.timeout_add_seconds(GLib.PRIORITY_DEFAULT, 10, () => {
            process.force_exit();
            timeout = 0;
            return GLib.SOURCE_REMOVE;
        });
        await process.wait_async(null);
        if (timeout)
            GLib.source_remove(timeout);
    }
}

export async function run() {
    /* eslint-disable no-await-in-loop */
    await sessionReady();
    const runs = Number(GLib.getenv('TRAMELO_BENCH_RUNS') || '15');
    const program = GLib.getenv('TRAMELO_BENCH_PROGRAM');
    const bare = GLib.getenv('TRAMELO_BENCH_BARE');
    // The desktop program chooses its platform itself, with QT_QPA_PLATFORM
    // unset: on GNOME X11 with Qt before 6.8, Wayland with Qt 6.8 and later.
    // Its first launch (which fills the file cache) shows which; on that
    // platform it chooses itself, on the other it is told. The bare window
    // has no choice of its own, so it is told on both.
    const [, , , own] = await launch(program, null);
    fact('tramelo.own', own);
    const launches = ['x11', 'wayland'].flatMap(platform => [
        [`tramelo.${platform}`, program, platform === own ? null : kPlatformVariable[platform]],
        [`bare.${platform}`, bare, kPlatformVariable[platform]],
    ]);
    // The first launch of each fills the file cache.
    for (const [, path, platform] of launches)
        await launch(path, platform);
    for (let i = 0; i < runs; i++) {
        for (const [name, path, platform] of launches) {
            const result = await launch(path, platform);
            fact(name, result.join(' '));
        }
    }
}
