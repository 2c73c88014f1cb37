/*
 * Shows messages and alerts over the main window: each dialog is built and run inside a
 * GuiThread::RunModal call, and that call's result is what the methods return.
 */
#include "widgets/DesktopUserInterface.h"

#include "platform/ui/GuiThread.h"
#include "widgets/AAlert.h"
#include "widgets/MessageBox.h"
#include "widgets/QtText.h"

DesktopUserInterface::DesktopUserInterface(QWidget* window) : m_window(window) {}

int DesktopUserInterface::ShowMessage(const AString& text, const AString& title) {
    // The texts are converted before the call, so the dialog code only reads Qt strings.
    const QString shown = ToQString(text);
    const QString caption = ToQString(title);
    const int code =
        nativeui::GuiThread::RunModal([&] { return messagebox::Show(m_window.data(), shown, caption); });
    // A negative code becomes 0 and any other code 1.
    return code < 0 ? 0 : 1;
}

int DesktopUserInterface::RunAlert(const AlertRequest& request) {
    return nativeui::GuiThread::RunModal([&] {
        AAlert alert(m_window.data());
        alert.SetMessage(ToQString(request.message));
        // Descriptions and buttons at indices 0 to 3 fill the alert's slots 1 to 4 in order.
        alert.SetDescription1(ToQString(request.descriptions[0]));
        alert.SetDescription2(ToQString(request.descriptions[1]));
        alert.SetDescription3(ToQString(request.descriptions[2]));
        alert.SetDescription4(ToQString(request.descriptions[3]));
        alert.SetButton1(ToQString(request.buttons[0]));
        alert.SetButton2(ToQString(request.buttons[1]));
        alert.SetButton3(ToQString(request.buttons[2]));
        alert.SetButton4(ToQString(request.buttons[3]));
        alert.SetDefaultButton(request.defaultButton);
        return alert.DoModal();
    });
}
