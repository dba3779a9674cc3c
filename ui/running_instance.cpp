// SPDX-License-Identifier: GPL-3.0-or-later
#include "running_instance.h"

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#ifdef VELMARIN_X11
#include <QPointer>
#include <QSocketNotifier>

#include <poll.h>
#include <unistd.h>

#include "own_windows.h"
#include "x11.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>
#endif
#ifdef _WIN32
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <sddl.h>
#endif

namespace velmarin {

namespace {

// How long a start waits for the running program's answer: far beyond the
// moment the program takes to answer, even while it is itself still
// starting, and short enough for a person to wait out where the claim's
// holder is no Velmarin and never answers.
constexpr std::chrono::milliseconds answer_bound{5000};

}  // namespace

#ifdef VELMARIN_X11

namespace {

using x11::Reply;

// The time stamp the launcher gave the start, if any: a startup id ends in
// "_TIME" and the X server's time of the click that launched it.
std::uint32_t launcher_time() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (!id) return 0;
    const std::string_view s(id);
    const std::size_t at = s.rfind("_TIME");
    if (at == std::string_view::npos) return 0;
    std::uint32_t t = 0;
    const auto [end, error] = std::from_chars(s.data() + at + 5, s.data() + s.size(), t);
    return error == std::errc() && end == s.data() + s.size() ? t : 0;
}

// Whether Qt would open an X display: the platform named, or the first of
// those QT_QPA_PLATFORM lists, is xcb, or none is named at all; and a
// display is named.
bool on_x11(std::string_view platform, std::string_view display) {
    if (platform.empty()) {
        const char* listed = std::getenv("QT_QPA_PLATFORM");
        platform = listed ? listed : "";
    }
    const char* named = std::getenv("DISPLAY");
    return (!display.empty() || (named && *named)) &&
           (platform.empty() || platform.substr(0, platform.find(';')) == "xcb");
}

enum Atom : std::size_t {
    come_forward,     // the request, as the selection's target
    answer_property,  // the property the answer is written to
    startup_id,       // the property the asking start's startup id is given in
    time_mark,        // the property changed to learn the server's time
    utf8_string,
    net_startup_id,
    active_window,
    startup_info_begin,
    startup_info,
    supporting_wm_check,
    atom_count
};
constexpr std::array<std::string_view, atom_count> atom_names{
    "_VELMARIN_COME_FORWARD",
    "_VELMARIN_ANSWER",
    "_VELMARIN_STARTUP_ID",
    "_VELMARIN_TIME",
    "UTF8_STRING",
    "_NET_STARTUP_ID",
    "_NET_ACTIVE_WINDOW",
    "_NET_STARTUP_INFO_BEGIN",
    "_NET_STARTUP_INFO",
    "_NET_SUPPORTING_WM_CHECK",
};

using Clock = std::chrono::steady_clock;

}  // namespace

// The claim is the selection _VELMARIN_<uid> of the display, owned by a
// window of a connection of the program's own, made before Qt's: the X
// server gives it to one client at a time and takes it back when that client
// ends, whatever becomes of its windows. The protocol is ICCCM's selection
// conversion: a start converts the selection to _VELMARIN_COME_FORWARD; the
// owner brings its window forward and answers by writing the property, and
// refuses anything else, as does any owner that does not know the target.
class RunningInstance::Platform {
public:
    Platform(std::string_view display, bool new_window) {
        int screen = 0;
        c_ = x11::connect(display.empty() ? nullptr : std::string(display).c_str(), &screen);
        if (xcb_connection_has_error(c_)) return;  // Qt says why, if it cannot connect either
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen && roots.rem > 1; ++i) xcb_screen_next(&roots);
        root_ = roots.data->root;
        claim_ = x11::atom(c_, "_VELMARIN_" + std::to_string(getuid()));
        atoms_ = x11::Atoms<atom_count>(c_, atom_names).get();
        own_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, own_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        // A holder that ends while it is asked leaves the claim to be taken.
        for (int attempt = 0; attempt < 3 && !owner_ && !answered_; ++attempt) {
            const xcb_window_t holder = take_or_watch();
            if (holder == XCB_WINDOW_NONE || new_window) break;
            ask();
            if (!holder_gone_) break;
            holder_gone_ = false;
        }
    }

    ~Platform() {
        delete notifier_;
        xcb_disconnect(c_);
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool answered() const { return answered_; }

    void answer_with(QWidget* window) {
        if (xcb_connection_has_error(c_)) return;
        window_ = window;
        // The window's, so that it ends with the window, before the application.
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, window);
        QObject::connect(notifier_, &QSocketNotifier::activated, window, [this] { drain(); });
        drain();  // what came while the window was being made
    }

private:
    // Takes the claim where nobody holds it, or watches for the end of the
    // one that does, in one grab of the server: no other start can come
    // between the look and the taking. The holder, or none once taken.
    xcb_window_t take_or_watch() {
        const xcb_timestamp_t now = server_time();
        xcb_grab_server(c_);
        Reply<xcb_get_selection_owner_reply_t> r(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, claim_), nullptr));
        const xcb_window_t holder = r ? r->owner : xcb_window_t(XCB_WINDOW_NONE);
        if (holder == XCB_WINDOW_NONE) xcb_set_selection_owner(c_, own_, claim_, now);
        else {
            const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, holder, XCB_CW_EVENT_MASK, &events);
        }
        xcb_ungrab_server(c_);
        if (holder != XCB_WINDOW_NONE) {
            watched_ = holder;
            xcb_flush(c_);
            return holder;
        }
        Reply<xcb_get_selection_owner_reply_t> now_held(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, claim_), nullptr));
        owner_ = now_held && now_held->owner == own_;
        return XCB_WINDOW_NONE;
    }

    // Asks the holder to come forward, with the launch's time stamp and
    // startup id, and waits for its answer, or for its end, within the bound.
    void ask() {
        if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id && *id)
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, own_, atoms_[startup_id], atoms_[utf8_string], 8,
                                std::uint32_t(std::strlen(id)), id);
        const std::uint32_t given = launcher_time();
        xcb_convert_selection(c_, own_, claim_, atoms_[come_forward], atoms_[answer_property],
                              given ? given : server_time());
        replied_ = false;
        wait([&] { return replied_ || holder_gone_; }, Clock::now() + answer_bound);
    }

    // The server's time now: a change of a property of the program's own
    // window comes back stamped with it.
    xcb_timestamp_t server_time() {
        got_time_ = false;
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, own_, atoms_[time_mark], XCB_ATOM_STRING, 8, 0, "");
        wait([&] { return got_time_; }, Clock::now() + answer_bound);
        return got_time_ ? time_ : XCB_CURRENT_TIME;
    }

    // Handles the events as they come until `done`, the deadline, or the
    // connection's end.
    template <typename Done>
    void wait(Done done, Clock::time_point deadline) {
        xcb_flush(c_);
        while (!done() && !xcb_connection_has_error(c_)) {
            if (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_)}) {
                handle(e.get());
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
    }

    void drain() {
        while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_)}) handle(e.get());
        if (holder_gone_ && !owner_) {
            holder_gone_ = false;
            take_or_watch();
        }
        if (xcb_connection_has_error(c_) && notifier_) notifier_->setEnabled(false);
    }

    void handle(const xcb_generic_event_t* e) {
        switch (e->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == own_ && p->atom == atoms_[time_mark]) time_ = p->time, got_time_ = true;
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            if (n->requestor != own_ || n->selection != claim_) break;
            replied_ = true;
            if (n->property == XCB_ATOM_NONE) break;
            Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, own_, n->property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
            answered_ = r && r->format == 32 && xcb_get_property_value_length(r.get()) == 4 &&
                        *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get())) == 1;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            if (d->window == watched_) watched_ = XCB_WINDOW_NONE, holder_gone_ = true;
            break;
        }
        case XCB_SELECTION_CLEAR: {
            const auto* c = reinterpret_cast<const xcb_selection_clear_event_t*>(e);
            if (c->selection == claim_) owner_ = false;
            break;
        }
        case XCB_SELECTION_REQUEST: answer(reinterpret_cast<const xcb_selection_request_event_t*>(e)); break;
        default: break;
        }
    }

    // A start asks: the window comes forward and the start is told so.
    // Anything else asked of the claim is refused, as ICCCM has it.
    void answer(const xcb_selection_request_event_t* r) {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r->time;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        n.property = XCB_ATOM_NONE;
        if (r->selection == claim_ && r->target == atoms_[come_forward] && r->property != XCB_ATOM_NONE && owner_ &&
            window_) {
            bring_forward(r->time, text(r->requestor, atoms_[startup_id]));
            const std::uint32_t yes = 1;
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, XCB_ATOM_CARDINAL, 32, 1, &yes);
            n.property = r->property;
        }
        xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
        xcb_flush(c_);
    }

    // Puts the program's shown windows (the main window, the open
    // companions, a message) on the desktop the user is on, restored where
    // minimised, at the front in the order they stood and the topmost
    // active, with the launch's time, which focus-stealing prevention
    // weighs; with no window manager, raises them and gives the topmost the
    // keyboard itself.
    void bring_forward(xcb_timestamp_t time, const std::string& id) {
        const auto main = static_cast<xcb_window_t>(window_->winId());
        // As the launcher's own window would have said, had one opened.
        if (!id.empty())
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, main, atoms_[net_startup_id], atoms_[utf8_string], 8,
                                std::uint32_t(id.size()), id.data());
        std::vector<xcb_window_t> windows;
        for (QWidget* w : shown_windows()) {
            // Qt maps a minimised window again, which ICCCM reads as restoring it.
            if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            windows.push_back(static_cast<xcb_window_t>(w->winId()));
        }
        if (windows.empty()) windows.push_back(main);
        if (xcb_connection_t* qt = x11::qt_connection()) xcb_flush(qt);
        if (window_manager()) {
            // Moved before they are activated: a window manager may answer
            // the activation of a window on another desktop by going there.
            bool moved = false;
            for (const xcb_window_t w : windows) moved |= x11::to_current_desktop(c_, root_, w);
            if (moved)
                settle([&] {
                    return std::all_of(windows.begin(), windows.end(),
                                       [&](xcb_window_t w) { return x11::on_current_desktop(c_, root_, w); });
                });
            // Asked as the application the user has just started (source 1),
            // bottom first, so that each comes above the one before.
            for (const xcb_window_t w : windows) send(w, atoms_[active_window], {1, time, 0, 0, 0});
            // Some window managers weigh X11 time stamps against a clock of
            // their own (Mutter on Wayland, whose last user time comes from
            // Wayland input) and refuse whatever the source; the user asked
            // for the windows as from a task switcher, which is what is said
            // then, without a time stamp, which such a window manager takes
            // as now.
            if (!becomes_active(windows.back()))
                for (const xcb_window_t w : windows) send(w, atoms_[active_window], {2, XCB_CURRENT_TIME, 0, 0, 0});
        } else {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            for (const xcb_window_t w : windows) xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, windows.back(), XCB_CURRENT_TIME);
        }
        end_launch(id);
        xcb_flush(c_);
    }

    // Whether a window manager runs: the window it names on the root names
    // itself, as the EWMH has it.
    bool window_manager() {
        const xcb_window_t check = first_value(root_, atoms_[supporting_wm_check], XCB_ATOM_WINDOW);
        return check != XCB_WINDOW_NONE && first_value(check, atoms_[supporting_wm_check], XCB_ATOM_WINDOW) == check;
    }

    std::uint32_t first_value(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        return x11::first_value(c_, w, property, type);
    }

    // Whether the window manager makes the window active within a moment.
    bool becomes_active(xcb_window_t target) {
        return settle([&] { return first_value(root_, atoms_[active_window], XCB_ATOM_WINDOW) == target; });
    }

    // Whether what the window manager was asked holds within a moment.
    template <typename Holds>
    bool settle(Holds holds) {
        xcb_flush(c_);
        for (int tries = 0; tries < 25; ++tries) {
            if (holds()) return true;
            usleep(20000);
        }
        return false;
    }

    // The launcher shows that the program is starting until it is told the
    // start is over; no new window will appear to say so.
    void end_launch(const std::string& id) {
        if (id.empty() || atoms_[startup_info_begin] == XCB_ATOM_NONE) return;
        std::string message = "remove: ID=";
        for (const char c : id) {
            if (c == ' ' || c == '"' || c == '\\') message += '\\';
            message += c;
        }
        message += '\0';
        for (std::size_t at = 0; at < message.size(); at += 20) {
            xcb_client_message_event_t e{};
            e.response_type = XCB_CLIENT_MESSAGE;
            e.format = 8;
            e.window = own_;
            e.type = at == 0 ? atoms_[startup_info_begin] : atoms_[startup_info];
            std::memcpy(e.data.data8, message.data() + at, std::min<std::size_t>(20, message.size() - at));
            xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&e));
        }
    }

    // A text property, taken away as it is read.
    std::string text(xcb_window_t w, xcb_atom_t property) {
        const Reply<xcb_get_property_reply_t> r = x11::property(c_, w, property, atoms_[utf8_string], 1024, true);
        return r && r->format == 8 ? x11::text(r) : std::string();
    }

    void send(xcb_window_t target, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
        x11::ask_window_manager(c_, root_, target, type, data);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE, own_ = XCB_WINDOW_NONE;
    xcb_atom_t claim_ = XCB_ATOM_NONE;
    std::array<xcb_atom_t, atom_count> atoms_{};
    bool owner_ = false, answered_ = false, replied_ = false, holder_gone_ = false, got_time_ = false;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    xcb_window_t watched_ = XCB_WINDOW_NONE;  // the holder of the claim, whose end is awaited
    QWidget* window_ = nullptr;
    QPointer<QSocketNotifier> notifier_;
};

RunningInstance::RunningInstance(std::string_view platform, std::string_view display, bool new_window) {
    if (on_x11(platform, display)) platform_ = std::make_unique<Platform>(display, new_window);
}

bool RunningInstance::answered() const { return platform_ && platform_->answered(); }

void RunningInstance::answer_with(QWidget* window) {
    if (platform_) platform_->answer_with(window);
}

#elif defined(_WIN32)

namespace {

// The message a start sends the running program's window, and the answer it
// gives once it has come forward.
const UINT come_forward = RegisterWindowMessageW(L"Velmarin.ComeForward");
constexpr LRESULT came = 0x56454C4D;

// What the running program publishes: itself and its window.
struct Published {
    volatile LONG process;
    volatile LONG64 window;
};

// A name of the user's own (by the account's security id) in the session's
// own namespace: another user's program, or another session's, is not found.
std::wstring claim_name() {
    std::wstring name = L"Local\\Velmarin-";
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return name;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    wchar_t* sid = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        name += sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return name;
}

}  // namespace

// The claim is a named memory of the user's in the session, made by the
// first start: the system makes it once, and a later start opens the one
// there. It holds the first start's process and window, to which a later
// start sends a message of the program's own; the window comes forward and
// answers, within the bound.
class RunningInstance::Platform : public QAbstractNativeEventFilter {
public:
    explicit Platform(bool new_window) {
        claim_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Published),
                                    claim_name().c_str());
        if (!claim_) return;
        const bool first = GetLastError() != ERROR_ALREADY_EXISTS;
        published_ = static_cast<Published*>(MapViewOfFile(claim_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Published)));
        if (!published_) return;
        owner_ = first;
        if (first || new_window) return;
        // The first may still be making its window.
        const auto deadline = std::chrono::steady_clock::now() + answer_bound;
        HWND window = nullptr;
        DWORD process = 0;
        while (!window && std::chrono::steady_clock::now() < deadline) {
            window = reinterpret_cast<HWND>(InterlockedCompareExchange64(&published_->window, 0, 0));
            process = DWORD(InterlockedCompareExchange(&published_->process, 0, 0));
            if (!window) Sleep(20);
        }
        DWORD owner = 0;
        if (!window || !GetWindowThreadProcessId(window, &owner) || owner != process) return;
        // This process was just started by the user, so Windows lets it give
        // the foreground away, to the program that is to come forward.
        AllowSetForegroundWindow(process);
        DWORD_PTR result = 0;
        answered_ = SendMessageTimeoutW(window, come_forward, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                        UINT(answer_bound.count()), &result) &&
                    LRESULT(result) == came;
    }
    ~Platform() override {
        if (window_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
        if (published_) UnmapViewOfFile(published_);
        if (claim_) CloseHandle(claim_);
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool answered() const { return answered_; }

    void answer_with(QWidget* window) {
        if (!owner_) return;
        window_ = reinterpret_cast<HWND>(window->winId());
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Answered no more once the window is gone, before the application.
        QObject::connect(window, &QObject::destroyed, [this] {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            window_ = nullptr;
        });
        InterlockedExchange(&published_->process, LONG(GetCurrentProcessId()));
        InterlockedExchange64(&published_->window, LONG64(reinterpret_cast<LONG_PTR>(window_)));
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr* result) override {
        const MSG* m = static_cast<const MSG*>(message);
        if (m->hwnd != window_ || m->message != come_forward) return false;
        // The message box, if one is open, is what takes the foreground.
        const HWND front = GetLastActivePopup(window_);
        if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
        SetForegroundWindow(front ? front : window_);
        *result = came;
        return true;
    }

private:
    HANDLE claim_ = nullptr;
    Published* published_ = nullptr;
    bool owner_ = false, answered_ = false;
    HWND window_ = nullptr;
};

RunningInstance::RunningInstance(std::string_view platform, std::string_view, bool new_window) {
    if (platform.empty() || platform == "windows") platform_ = std::make_unique<Platform>(new_window);
}

bool RunningInstance::answered() const { return platform_ && platform_->answered(); }

void RunningInstance::answer_with(QWidget* window) {
    if (platform_) platform_->answer_with(window);
}

#else

class RunningInstance::Platform {};

RunningInstance::RunningInstance(std::string_view, std::string_view, bool) {}
bool RunningInstance::answered() const { return false; }
void RunningInstance::answer_with(QWidget*) {}

#endif

RunningInstance::~RunningInstance() = default;

}  // namespace velmarin
