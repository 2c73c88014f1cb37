// Orvantis, the desktop program.

#include "app/CHalvendorApp.h"
#include "platform/memory/FreedMemory.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Done before the QApplication exists.
    nativememory::HandLargeBlocksBackAtOnce();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvantis"));
    QApplication::setOrganizationName(QStringLiteral("Quelloran"));
    // Closing the last window does not end the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // Gets the arguments as QApplication holds them.
    CHalvendorApp program(QApplication::arguments(), nativeipc::PeerAddress::ForCurrentUser());
    return program.Run();
}
