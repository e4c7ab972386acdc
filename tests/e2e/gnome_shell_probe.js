// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside GNOME Shell (scripts/gnome-shell-session.sh; Shell 43 and 45
// or later alike): starts the desktop program from its desktop entry as the
// dash does, reads its main window through Mutter and the Shell's window
// tracker, asks for maximising in every way a user or the window manager
// can, takes screenshots, and writes what it found to
// $TRAMELO_PROBE_DIR/facts, one fact a line ("scenario.key value"), for
// gnome_e2e.sh to judge. It judges nothing itself: which platform and title
// bar are right depends on the Qt the program runs with, which it reports.
import Clutter from 'gi://Clutter';
import GdkPixbuf from 'gi://GdkPixbuf';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';

import {dir, fact, sleep, waitFor, sessionReady, overviewVisible, hideOverview} from './session.js';

Gio._promisify(Gio.DBusConnection.prototype, 'call', 'call_finish');
Gio._promisify(Shell.Screenshot.prototype, 'screenshot_area', 'screenshot_area_finish');

const kDesktopId = 'org.example.Tramelo.desktop';
const kTitle = 'Tramelo 1.0';
const kAboutTitle = 'O aplikaci...';

const rect = r => `${r.x},${r.y} ${r.width}x${r.height}`;

// The frame, unchanged for half a second: the window manager and the
// program have done placing it.
async function settledFrame(window) {
    let last = '';
    let same = 0;
    await waitFor('settled frame', 20, () => {
        const now = rect(window.get_frame_rect());
        same = now === last ? same + 1 : 0;
        last = now;
        return same >= 5;
    });
    return window.get_frame_rect();
}

function mainWindows() {
    return global.display.list_all_windows()
        .filter(w => (w.get_title() || '').startsWith(kTitle));
}

// Starts the program from its desktop entry, with QT_QPA_PLATFORM as given
// (null: unset, as in a GNOME session), and returns its main window.
async function launch(platform) {
    const app = Shell.AppSystem.get_default().lookup_app(kDesktopId);
    if (!app)
        throw new Error(`the Shell does not know ${kDesktopId}`);
    // Each start on the desktop, not in an overview that a scenario before
    // left open.
    await hideOverview();
    if (platform)
        GLib.setenv('QT_QPA_PLATFORM', platform, true);
    else
        GLib.unsetenv('QT_QPA_PLATFORM');
    try {
        app.activate();
    } finally {
        GLib.unsetenv('QT_QPA_PLATFORM');
    }
    const window = await waitFor('main window', 60, () => mainWindows()[0]);
    await waitFor('mapped window', 20, () => {
        const actor = window.get_compositor_private();
        return actor && actor.visible && actor.mapped;
    });
    await settledFrame(window);
    return window;
}

// The libraries the program has mapped: the Qt plugins it has loaded (its
// platform and, on Wayland, the title bar Qt draws), and the version of the
// Qt it runs with, from the file name of its core library.
function loadedLibraries(pid) {
    const [, bytes] = GLib.file_get_contents(`/proc/${pid}/maps`);
    const plugins = new Set();
    let qt = 'unknown';
    for (const line of new TextDecoder().decode(bytes).split('\n')) {
        const plugin = /\/plugins\/((platforms|wayland-decoration-client)\/[^/\s]+)$/.exec(line);
        if (plugin)
            plugins.add(plugin[1]);
        const core = /\/libQt6Core\.so\.(\d+\.\d+\.\d+)$/.exec(line);
        if (core)
            qt = core[1];
    }
    return {plugins: [...plugins].sort().join(',') || 'none', qt};
}

// The size of what the program has drawn, in the pixels of its buffer:
// Mutter reports a Wayland window's frame in logical pixels when it lays
// out monitors by their logical size (Mutter 48 at scale 2), the buffer has
// what the program really drew.
function drawnSize(window) {
    const content = window.get_compositor_private().paint_to_content(null);
    if (!content)
        return 'none';
    const [, width, height] = content.get_preferred_size();
    return `${width}x${height}`;
}

async function screenshot(name, frame) {
    const margin = 24;
    const path = `${dir}/${name}.png`;
    const stream = Gio.File.new_for_path(path)
        .replace(null, false, Gio.FileCreateFlags.NONE, null);
    const x = Math.max(0, frame.x - margin);
    const y = Math.max(0, frame.y - margin);
    await new Shell.Screenshot().screenshot_area(
        x, y, frame.width + 2 * margin, frame.height + 2 * margin, stream);
    stream.close(null);
    // Reads the colour at a point of the frame from the picture: "rrggbb".
    const pixbuf = GdkPixbuf.Pixbuf.new_from_file(path);
    return (px, py) => {
        const pixels = pixbuf.get_pixels();
        const at = (py + frame.y - y) * pixbuf.get_rowstride() +
            (px + frame.x - x) * pixbuf.get_n_channels();
        return [0, 1, 2].map(i => pixels[at + i].toString(16).padStart(2, '0')).join('');
    };
}

// Qt's adwaita title bar (Qt 6.8 and later on GNOME) draws its buttons as
// GNOME does: 24-pixel discs, 12 pixels apart, from the right edge of the
// frame, close first, then maximise, then minimise, those that the
// desktop's button layout names. The colours at the lower part of the close
// disc, at the same place of the maximise disc and on the bare bar beside
// them: where there is no button, the bar's colour.
function adwaitaButtons(colourAt, frame) {
    const below = 20 + 10;
    const disc = n => frame.width - 24 - (n - 1) * 36;
    return `close=${colourAt(disc(1), below)} maximise=${colourAt(disc(2), below)} ` +
        `bar=${colourAt(frame.width - 120, below)}`;
}

const now = () => GLib.get_monotonic_time();

// One virtual pointer and one keyboard for the whole run, made in run():
// each new keyboard sends Xwayland a keymap anew, and keys that come while
// it takes it in can be lost.
let pointer = null;
let keyboard = null;

async function makeInputDevices() {
    // Mutter 47 and later reach the backend through the stage's context;
    // Clutter.get_default_backend() is gone in later versions.
    const backend = global.stage.context?.get_backend() ?? Clutter.get_default_backend();
    const seat = backend.get_default_seat();
    pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    await sleep(500);
    // The pointer to where each click leaves it, the bottom of the left
    // edge, before the first click. In GNOME Shell 51 the first move of a
    // new pointer, from where the session put it to a window's title bar,
    // pressed on the hot corner's barrier (the pointer stopped at x 0) and
    // opened the overview, which then took that scenario's clicks: the
    // title bar's double click never reached the program. Should parking
    // open the overview as well, it is closed again.
    pointer.notify_absolute_motion(now(), 0, global.screen_height - 1);
    await sleep(500);
    await hideOverview();
}

async function click(x, y, clicks) {
    pointer.notify_absolute_motion(now(), x, y);
    await sleep(150);
    // Over the overview the clicks would reach a preview of the window, not
    // the window: a request that never arrived for another reason.
    if (overviewVisible())
        throw new Error(`the overview is open: a click at ${x},${y} would not reach the window`);
    // All at once: clicks that a busy Shell passes on late would be too far
    // apart for a double click.
    for (let i = 0; i < clicks; i++) {
        pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
        pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
    }
    await sleep(200);
    // Out of the way of the next screenshot.
    pointer.notify_absolute_motion(now(), 0, global.screen_height - 1);
}

// Presses the keys one after the other and lets them go in reverse order,
// 50 ms apart: Qt on Wayland loses a shortcut whose key events all come at
// once (Alt+N opened no menu). Key repeat is off for the run (run()), so a
// key held longer while the Shell is busy elsewhere does not repeat.
async function keys(...keyvals) {
    for (const keyval of keyvals) {
        keyboard.notify_keyval(now(), keyval, Clutter.KeyState.PRESSED);
        await sleep(50);
    }
    for (const keyval of keyvals.reverse()) {
        keyboard.notify_keyval(now(), keyval, Clutter.KeyState.RELEASED);
        await sleep(50);
    }
    await sleep(100);
}

// A window's maximised state as Meta.MaximizeFlags (3: both ways), and
// maximising it and back. Mutter 49 and later name the first
// get_maximize_flags() and take no flags for the others.
const maximizeFlags = window => (window.get_maximize_flags
    ? window.get_maximize_flags() : window.get_maximized());
const maximizeWindow = window => (window.get_maximize_flags
    ? window.maximize() : window.maximize(Meta.MaximizeFlags.BOTH));
const unmaximizeWindow = window => (window.get_maximize_flags
    ? window.unmaximize() : window.unmaximize(Meta.MaximizeFlags.BOTH));

const activate = window => window.activate(global.display.get_current_time_roundtrip());

// The ways to ask for maximising. Each reports whether the window was seen
// maximised on the way, and its frame and state a while after.
const maximiseRequests = {
    // The window manager itself, as its menu or an extension would.
    'window-manager': async window => maximizeWindow(window),
    // GNOME's shortcut.
    'super-up': async () => keys(Clutter.KEY_Super_L, Clutter.KEY_Up),
    // A double click on the title bar, left of the middle, away from the
    // title and the buttons.
    'title-double-click': async (window, frame) =>
        click(frame.x + 60, frame.y + 15, 2),
    // An X11 client's _NET_WM_STATE request.
    'net-wm-state': async window => {
        const [, , stderr, status] = GLib.spawn_sync(null,
            ['wmctrl', '-r', window.get_title(), '-b', 'add,maximized_vert,maximized_horz'],
            null, GLib.SpawnFlags.SEARCH_PATH, null);
        if (status !== 0)
            throw new Error(`wmctrl: ${new TextDecoder().decode(stderr)}`);
    },
    // The maximise button of the title bar that Qt before 6.8 draws on
    // Wayland (bradient): 18 pixels wide, its middle 40 pixels left of the
    // right edge, in the middle of the 30-pixel bar.
    'bradient-button': async (window, frame) =>
        click(frame.x + frame.width - 40, frame.y + 15, 1),
    // Where the maximise button of Qt's adwaita title bar would be, in the
    // middle of the 38-pixel bar: the bar draws none for this window, so a
    // click there must not maximise it.
    'adwaita-button-place': async (window, frame) =>
        click(frame.x + frame.width - 60, frame.y + 20, 1),
};

// The requests that apply to a window: X11 clients can send _NET_WM_STATE;
// on Wayland the title bar is Qt's, with its own buttons.
function requestsFor(window, plugins) {
    if (window.get_client_type() === Meta.WindowClientType.X11)
        return ['window-manager', 'super-up', 'title-double-click', 'net-wm-state'];
    const requests = ['window-manager', 'super-up', 'title-double-click'];
    if (plugins.includes('wayland-decoration-client/libbradient.so'))
        requests.unshift('bradient-button');
    if (plugins.includes('wayland-decoration-client/libadwaita.so'))
        requests.unshift('adwaita-button-place');
    return requests;
}

async function tryMaximise(name, window, request) {
    const before = window.get_frame_rect();
    activate(window);
    await waitFor('focus on the window', 10, () => window.has_focus());
    let seen = false;
    let maximisedAt = 0;
    let undoneAt = 0;
    const watch = window.connect('notify::maximized-horizontally', () => {
        if (maximizeFlags(window)) {
            seen = true;
            maximisedAt = now();
        } else if (maximisedAt && !undoneAt) {
            undoneAt = now();
        }
    });
    try {
        await maximiseRequests[request](window, before);
        // A maximised state that comes arrives within two seconds, and is
        // undone (or kept) before the frame settles; a refused request
        // brings none.
        try {
            await waitFor('maximised state', 2, () => seen);
            await waitFor('normal state', 15, () => !maximizeFlags(window));
        } catch (error) {
            // what is left is reported
        }
        const after = await settledFrame(window);
        const undone = undoneAt ? ` undone_ms=${((undoneAt - maximisedAt) / 1000).toFixed(1)}` : '';
        fact(`${name}.${request}`,
            `seen=${seen} maximized=${maximizeFlags(window)} frame=${rect(after)} ` +
            `before=${rect(before)}${undone}`);
    } finally {
        window.disconnect(watch);
    }
}

// The same keys and clicks on a window that may be maximised, the about
// window (a sizeable one): they maximise it, so they do reach the window
// manager.
async function maximisableControl(main, requests) {
    activate(main);
    await waitFor('focus on the main window', 10, () => main.has_focus());
    await sleep(300);
    await keys(Clutter.KEY_Alt_L, Clutter.KEY_n);
    await sleep(800);
    await keys(Clutter.KEY_o);
    let about;
    try {
        about = await waitFor('about window', 20, () => global.display.list_all_windows()
            .find(w => w.get_title() === kAboutTitle));
    } catch (error) {
        const windows = global.display.list_all_windows()
            .map(w => `"${w.get_title()}" (type ${w.get_window_type()})`);
        throw new Error(`${error.message}; the windows: ${windows.join(', ')}`);
    }
    await settledFrame(about);
    for (const request of requests) {
        activate(about);
        await waitFor('focus on the about window', 10, () => about.has_focus());
        await maximiseRequests[request](about, about.get_frame_rect());
        try {
            await waitFor('maximised about window', 5, () => maximizeFlags(about));
        } catch (error) {
            // reported below
        }
        fact(`control.${request}`, `maximized=${maximizeFlags(about)}`);
        unmaximizeWindow(about);
        await settledFrame(about);
    }
    about.delete(global.display.get_current_time_roundtrip());
    await waitFor('about window gone', 10, () => !global.display.list_all_windows()
        .some(w => w.get_title() === kAboutTitle));
}

// Whether a process has ended: gone, or a zombie that its parent, the
// Shell, has not reaped yet.
function hasEnded(pid) {
    try {
        const [, bytes] = GLib.file_get_contents(`/proc/${pid}/status`);
        return /^State:\s+Z/m.test(new TextDecoder().decode(bytes));
    } catch (error) {
        return true;
    }
}

// Closes the window as the Shell does (its close button, Alt+F4, the
// overview's close): the program must end.
async function closeWindow(name, window) {
    const pid = window.get_pid();
    window.delete(global.display.get_current_time_roundtrip());
    let ended = false;
    try {
        ended = await waitFor('end of the program', 10, () => hasEnded(pid));
    } catch (error) {
        window.kill();
    }
    fact(`${name}.closed`, ended);
    await waitFor('window gone', 10, () => mainWindows().length === 0);
}

// One start of the program: what the Shell sees of its window, then the
// scenario's own work (given the window, its frame and its loaded plugins).
async function scenario(name, platform, work) {
    try {
        const window = await launch(platform);
        const frame = window.get_frame_rect();
        const client = window.frame_rect_to_client_rect(frame);
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        const {plugins, qt} = loadedLibraries(window.get_pid());
        fact(`${name}.qt`, qt);
        fact(`${name}.client_type`,
            window.get_client_type() === Meta.WindowClientType.X11 ? 'x11' : 'wayland');
        // Mutter's own title bar: a frame around the client area that
        // Mutter draws (Mutter 48 has no is_client_decorated(); the frame
        // says the same on every version).
        fact(`${name}.mutter_frame`, window.decorated && client.height < frame.height);
        fact(`${name}.can_maximize`, window.can_maximize());
        fact(`${name}.app_id`, app ? app.get_id() : 'none');
        fact(`${name}.wm_class`, window.get_wm_class());
        fact(`${name}.plugins`, plugins);
        fact(`${name}.frame`, rect(frame));
        fact(`${name}.client`, `${client.width}x${client.height}`);
        fact(`${name}.drawn`, drawnSize(window));
        await work(window, frame, plugins);
        await closeWindow(name, window);
    } catch (error) {
        fact(`${name}.error`, `${error}`.replace(/\n/g, ' '));
        for (const window of mainWindows())
            window.kill();
        await waitFor('windows gone', 10, () => mainWindows().length === 0);
    }
}

async function setScale(scale) {
    const bus = Gio.DBus.session;
    const call = (method, parameters) => bus.call('org.gnome.Mutter.DisplayConfig',
        '/org/gnome/Mutter/DisplayConfig', 'org.gnome.Mutter.DisplayConfig', method,
        parameters, null, Gio.DBusCallFlags.NONE, -1, null);
    const [serial, monitors] = (await call('GetCurrentState', null)).deepUnpack();
    const [[connector], modes] = monitors[0];
    const mode = modes.find(m => m[6]['is-current']?.deepUnpack());
    const monitorsChanged = new Promise(resolve => {
        const id = global.backend.get_monitor_manager().connect('monitors-changed', () => {
            global.backend.get_monitor_manager().disconnect(id);
            resolve();
        });
    });
    await call('ApplyMonitorsConfig', new GLib.Variant('(uua(iiduba(ssa{sv}))a{sv})',
        [serial, 1, [[0, 0, scale, 0, true, [[connector, mode[0], {}]]]], {}]));
    await monitorsChanged;
}

// The X resources the XSETTINGS daemon writes: Qt on X11 takes its scale
// from Xft.dpi.
function xftDpi() {
    const [, stdout] = GLib.spawn_command_line_sync('xprop -root RESOURCE_MANAGER');
    // xprop writes the tab after the colon as "\t".
    const match = /Xft\.dpi:(?:\\t|\s)*(\d+)/.exec(new TextDecoder().decode(stdout));
    return match ? Number(match[1]) : 0;
}

function setKeyRepeat(on) {
    new Gio.Settings({schema_id: 'org.gnome.desktop.peripherals.keyboard'})
        .set_boolean('repeat', on);
    Gio.Settings.sync();
}

function setColourScheme(scheme) {
    new Gio.Settings({schema_id: 'org.gnome.desktop.interface'})
        .set_string('color-scheme', scheme);
    Gio.Settings.sync();
}

// Every maximise request that the window's client type and title bar
// allow, one after the other.
async function maximiseEveryWay(name, window, plugins) {
    for (const request of requestsFor(window, plugins))
        await tryMaximise(name, window, request);
}

export async function run() {
    /* eslint-disable no-await-in-loop */
    await sessionReady();
    await makeInputDevices();
    fact('shell.xft_dpi', xftDpi());
    setKeyRepeat(false);
    setColourScheme('default');

    await scenario('default', null, async (window, frame, plugins) => {
        const colourAt = await screenshot('light', frame);
        if (plugins.includes('wayland-decoration-client/libadwaita.so'))
            fact('default.title_buttons', adwaitaButtons(colourAt, frame));
        // GNOME's dark style, switched on while the program runs. The
        // window's own ground in the corner below the button, in both.
        setColourScheme('prefer-dark');
        await sleep(1500);
        const darkColourAt = await screenshot('dark', frame);
        const [bodyX, bodyY] = [frame.width - 30, frame.height - 12];
        fact('default.body', `light=${colourAt(bodyX, bodyY)} dark=${darkColourAt(bodyX, bodyY)}`);
        setColourScheme('default');
        await sleep(500);
        await maximiseEveryWay('default', window, plugins);
        await maximisableControl(window, requestsFor(window, plugins)
            .filter(r => ['super-up', 'title-double-click', 'net-wm-state'].includes(r)));
    });
    await scenario('xcb', 'xcb', async (window, frame, plugins) => {
        await screenshot('xcb', frame);
        await maximiseEveryWay('xcb', window, plugins);
    });
    await scenario('wayland', 'wayland', async (window, frame, plugins) => {
        const colourAt = await screenshot('wayland', frame);
        if (plugins.includes('wayland-decoration-client/libadwaita.so'))
            fact('wayland.title_buttons', adwaitaButtons(colourAt, frame));
        await maximiseEveryWay('wayland', window, plugins);
    });

    await setScale(2.0);
    await waitFor('Xft.dpi 192', 20, () => xftDpi() === 192);
    fact('scale2.xft_dpi', xftDpi());
    await scenario('scale2', null, async (window, frame) => screenshot('scale2', frame));
    await scenario('scale2-wayland', 'wayland', async () => {});
    fact('shell.done', true);
}
