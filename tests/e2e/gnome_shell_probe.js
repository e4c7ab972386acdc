// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside GNOME Shell 43 (scripts/gnome-shell-session.sh): starts the
// desktop program from its desktop entry as the dash does, reads its main
// window through Mutter and the Shell's window tracker, asks for maximising
// in every way a user or the window manager can, takes screenshots, and
// writes what it found to $TRAMELO_PROBE_DIR/facts, one fact a line
// ("scenario.key value"), for gnome_e2e.sh to judge.
/* exported run, METRICS */
const { Clutter, Gio, GLib, Meta, Shell } = imports.gi;

const Scripting = imports.ui.scripting;
const { dir, fact, waitFor, sessionReady } = imports.perf.session;

var METRICS = {};

Gio._promisify(Gio.DBusConnection.prototype, 'call', 'call_finish');
Gio._promisify(Shell.Screenshot.prototype, 'screenshot_area', 'screenshot_area_finish');

const kDesktopId = 'org.example.Tramelo.desktop';
const kTitle = 'Tramelo 1.0';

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

// The Qt plugins the program has loaded: its platform and, on Wayland, the
// title bar Qt draws.
function loadedPlugins(pid) {
    const [, bytes] = GLib.file_get_contents(`/proc/${pid}/maps`);
    const plugins = new Set();
    for (const line of new TextDecoder().decode(bytes).split('\n')) {
        const match = /\/plugins\/((platforms|wayland-decoration-client)\/[^/\s]+)$/.exec(line);
        if (match)
            plugins.add(match[1]);
    }
    return [...plugins].sort().join(',') || 'none';
}

async function screenshot(name, frame) {
    const margin = 24;
    const stream = Gio.File.new_for_path(`${dir}/${name}.png`)
        .replace(null, false, Gio.FileCreateFlags.NONE, null);
    await new Shell.Screenshot().screenshot_area(
        Math.max(0, frame.x - margin), Math.max(0, frame.y - margin),
        frame.width + 2 * margin, frame.height + 2 * margin, stream);
    stream.close(null);
}

const now = () => GLib.get_monotonic_time();

// One virtual pointer and one keyboard for the whole run, made in run():
// each new keyboard sends Xwayland a keymap anew, and keys that come while
// it takes it in can be lost.
let pointer = null;
let keyboard = null;

async function makeInputDevices() {
    const seat = Clutter.get_default_backend().get_default_seat();
    pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    await Scripting.sleep(500);
}

async function click(x, y, clicks) {
    pointer.notify_absolute_motion(now(), x, y);
    await Scripting.sleep(150);
    // All at once: clicks that a busy Shell passes on late would be too far
    // apart for a double click.
    for (let i = 0; i < clicks; i++) {
        pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
        pointer.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
    }
    await Scripting.sleep(200);
    // Out of the way of the next screenshot.
    pointer.notify_absolute_motion(now(), 0, global.screen_height - 1);
}

// Presses the keys one after the other and lets them go in reverse order,
// all at once: a key held while the Shell is busy elsewhere would repeat.
async function keys(...keyvals) {
    for (const keyval of keyvals)
        keyboard.notify_keyval(now(), keyval, Clutter.KeyState.PRESSED);
    for (const keyval of keyvals.reverse())
        keyboard.notify_keyval(now(), keyval, Clutter.KeyState.RELEASED);
    await Scripting.sleep(100);
}

const activate = window => window.activate(global.display.get_current_time_roundtrip());

// The ways to ask for maximising. Each reports whether the window was seen
// maximised on the way, and its frame and state a while after.
const maximiseRequests = {
    // The window manager itself, as its menu or an extension would.
    'window-manager': async window => window.maximize(Meta.MaximizeFlags.BOTH),
    // GNOME's shortcut.
    'super-up': async () => keys(Clutter.KEY_Super_L, Clutter.KEY_Up),
    // A double click on the title bar.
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
    // The maximise button of the title bar that Qt 6.4 draws on Wayland
    // (bradient): 18 pixels wide, its middle 40 pixels left of the right
    // edge, in the middle of the 30-pixel bar.
    'title-button': async (window, frame) =>
        click(frame.x + frame.width - 40, frame.y + 15, 1),
};

async function tryMaximise(name, window, request) {
    const before = window.get_frame_rect();
    activate(window);
    await waitFor('focus on the window', 10, () => window.has_focus());
    let seen = false;
    const watch = window.connect('notify::maximized-horizontally', () => {
        if (window.get_maximized())
            seen = true;
    });
    try {
        await maximiseRequests[request](window, before);
        // A maximised state that comes arrives within two seconds, and is
        // undone (or kept) before the frame settles; a refused request
        // brings none.
        try {
            await waitFor('maximised state', 2, () => seen);
            await waitFor('normal state', 15, () => !window.get_maximized());
        } catch (error) {
            // what is left is reported
        }
        const after = await settledFrame(window);
        fact(`${name}.${request}`,
            `seen=${seen} maximized=${window.get_maximized()} frame=${rect(after)} before=${rect(before)}`);
    } finally {
        window.disconnect(watch);
    }
}

// The same keys and clicks on a window that may be maximised, the about
// window (a sizeable one): they maximise it, so they do reach the window
// manager.
async function maximisableControl(main) {
    activate(main);
    await waitFor('focus on the main window', 10, () => main.has_focus());
    await Scripting.sleep(300);
    await keys(Clutter.KEY_Alt_L, Clutter.KEY_n);
    await Scripting.sleep(800);
    await keys(Clutter.KEY_o);
    let about;
    try {
        about = await waitFor('about window', 20, () => global.display.list_all_windows()
            .find(w => w.get_title() === 'O aplikaci...'));
    } catch (error) {
        const windows = global.display.list_all_windows()
            .map(w => `"${w.get_title()}" (type ${w.get_window_type()})`);
        throw new Error(`${error.message}; the windows: ${windows.join(', ')}`);
    }
    await settledFrame(about);
    for (const request of ['super-up', 'title-double-click', 'net-wm-state']) {
        activate(about);
        await waitFor('focus on the about window', 10, () => about.has_focus());
        await maximiseRequests[request](about, about.get_frame_rect());
        try {
            await waitFor('maximised about window', 5, () => about.get_maximized());
        } catch (error) {
            // reported below
        }
        fact(`control.${request}`, `maximized=${about.get_maximized()}`);
        about.unmaximize(Meta.MaximizeFlags.BOTH);
        await settledFrame(about);
    }
    about.delete(global.display.get_current_time_roundtrip());
    await waitFor('about window gone', 10, () => !global.display.list_all_windows()
        .some(w => w.get_title() === 'O aplikaci...'));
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

async function scenario(name, platform, work) {
    try {
        const window = await launch(platform);
        const frame = window.get_frame_rect();
        const client = window.frame_rect_to_client_rect(frame);
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        fact(`${name}.client_type`,
            window.get_client_type() === Meta.WindowClientType.X11 ? 'x11' : 'wayland');
        fact(`${name}.client_decorated`, window.is_client_decorated());
        fact(`${name}.can_maximize`, window.can_maximize());
        fact(`${name}.app_id`, app ? app.get_id() : 'none');
        fact(`${name}.wm_class`, window.get_wm_class());
        fact(`${name}.plugins`, loadedPlugins(window.get_pid()));
        fact(`${name}.frame`, rect(frame));
        fact(`${name}.client`, `${client.width}x${client.height}`);
        await work(window, frame);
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

function setColourScheme(scheme) {
    new Gio.Settings({ schema_id: 'org.gnome.desktop.interface' })
        .set_string('color-scheme', scheme);
    Gio.Settings.sync();
}

async function run() {
    /* eslint-disable no-await-in-loop */
    await sessionReady();
    await makeInputDevices();
    fact('shell.xft_dpi', xftDpi());
    setColourScheme('default');

    await scenario('default', null, async (window, frame) => {
        await screenshot('light', frame);
        setColourScheme('prefer-dark');
        await Scripting.sleep(1500);
        await screenshot('dark', frame);
        setColourScheme('default');
        await Scripting.sleep(500);
        for (const request of ['window-manager', 'super-up', 'title-double-click', 'net-wm-state'])
            await tryMaximise('default', window, request);
        await maximisableControl(window);
    });
    await scenario('xcb', 'xcb', async () => {});
    await scenario('wayland', 'wayland', async (window, frame) => {
        await screenshot('wayland', frame);
        for (const request of ['title-button', 'window-manager', 'super-up', 'title-double-click'])
            await tryMaximise('wayland', window, request);
    });

    await setScale(2.0);
    await waitFor('Xft.dpi 192', 20, () => xftDpi() === 192);
    fact('scale2.xft_dpi', xftDpi());
    await scenario('scale2', null, async (window, frame) => screenshot('scale2', frame));
    await scenario('scale2-wayland', 'wayland', async () => {});
    fact('shell.done', true);
}
