// OrvantisHelper, the server program: hidden, with a tray icon.

#include "server/program/CHalvendorHelper2App.h"
#include "platform/memory/FreedMemory.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Runs before the application object exists, so it comes ahead of all of Qt's allocations.
    nativememory::HandLargeBlocksBackAtOnce();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrvantisHelper"));
    QApplication::setOrganizationName(QStringLiteral("Quelloran"));
    // No window may be showing, so closing the last one must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    CHalvendorHelper2App program(QApplication::arguments(), nativeipc::PeerAddress::ForCurrentUser());
    return program.Run();
}
