// The border styles of the program's windows on Qt, and their place on the screen.
//
// A fixed window is not resizable and asks for no minimise or maximise button (the window
// manager draws the frame: one that ignores these hints still draws its own buttons). A
// window without control box has no title bar: every window manager puts a close box on a
// title bar.
#pragma once

class QWidget;

namespace lumora {

enum class WindowBorder {
    FixedDialog,      // fixed single or dialog border: title bar and close box
    FixedToolWindow,  // fixed tool-window border: a tool window's title bar and close box
    NoControlBox,     // fixed single border without control box: no title bar
};

// Gives a window (not yet shown) its border; it keeps its place. Its size is fixed by the
// window itself (setFixedSize) once its load has sized it.
void SetWindowBorder(QWidget* window, WindowBorder border);

// Left = (screen width - window width) / 2, top = (screen height - window height) / 2, on the
// screen the window is on.
void CentreOnScreen(QWidget* window);

// From now on, whenever the window comes back to its normal state (un-maximised, restored),
// its frame is kept inside the work area of its screen: a normal placement larger than the
// screen or beyond its edges (a maximised placement stored as the normal one) is shrunk and
// moved until the whole frame, title bar included, is on the screen.
void KeepFrameOnScreen(QWidget* window);

// Every window of the application (not its menus and tips) is kept inside the work area of its
// screen: when it is shown, whenever its size changes (a dialog that grows), and while the
// window manager places it, its frame is shrunk where the window allows and moved until it is
// on the screen. Installed once on the application; later calls do nothing.
void KeepWindowsOnScreen();

}  // namespace lumora
