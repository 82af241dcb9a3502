/*
 * Keeps the GLFW view raised above later windows on an X server with no window manager, through a
 * separate Xlib connection. start keeps that connection only when no manager is found, subscribes
 * to the root's child events and raises the view. poll drains those events and raises the view
 * again when another window mapped or moved. The destructor closes the connection, and every
 * method does nothing if start kept none.
 */
#include "stayOnTop.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace {

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

bool windowManagerRuns(Display* display) {
    // With only_if_exists True, an atom no client ever interned comes back None, so no manager has
    // announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    // A failed or empty read of the root's check property counts as no manager.
    const bool found = status == Success && data != nullptr && count > 0;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace

StayOnTop::~StayOnTop() {
    if (display != nullptr) {
        XCloseDisplay(asDisplay(display));
    }
}

void StayOnTop::start() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (window == nullptr) {
        return;
    }
    Display* own = XOpenDisplay(nullptr);
    if (own == nullptr) {
        return;
    }
    if (windowManagerRuns(own)) {
        XCloseDisplay(own);
        return;
    }
    display = own;
    view = glfwGetX11Window(window);
    // SubstructureNotifyMask on the root reports maps and configures of top-level windows, which
    // poll reads.
    XSelectInput(own, DefaultRootWindow(own), SubstructureNotifyMask);
    XRaiseWindow(own, view);
    XFlush(own);
}

void StayOnTop::poll() {
    if (display == nullptr) {
        return;
    }
    Display* own = asDisplay(display);
    bool buried = false;
    // Drains the whole queue so a burst of events leads to one raise.
    while (XPending(own) > 0) {
        XEvent event;
        XNextEvent(own, &event);
        if (event.type == MapNotify && event.xmap.window != view) {
            buried = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window != view) {
            buried = true;
        }
    }
    if (buried) {
        XRaiseWindow(own, view);
        XFlush(own);
    }
}

void StayOnTop::takeKeyboard() {
    if (display == nullptr) {
        return;
    }
    // The panel set the focus on itself when it appeared; without a window
    // manager nothing moves it back.
    XSetInputFocus(asDisplay(display), view, RevertToParent, CurrentTime);
    XFlush(asDisplay(display));
}
