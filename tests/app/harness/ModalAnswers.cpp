/*
 * Answers the modal dialogs a test meets, through a ModalWatcher whose callback sorts each modal
 * by its type. A QMessageBox has its text kept in answers.boxes and is closed with Ok; an AAlert
 * has its visible texts kept in answers.questions and is answered by Enter or its Yes button; any
 * other modal goes to the caller's handler.
 */
#include "harness/ModalAnswers.h"

#include "widgets/AAlert.h"

#include <QTest>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

QString AlertTexts(const AAlert& alert) {
    QStringList texts;
    for (const QLabel* label : alert.findChildren<QLabel*>()) {
        // Without the breaks the alert offers after a path's separators.
        if (label->isVisible() && !label->text().isEmpty())
            texts << QString(label->text()).remove(QChar(0x200B));
    }
    return texts.join(" / ");
}

std::unique_ptr<ModalWatcher> AnswerBoxesAnd(ModalAnswers& answers, std::function<void(QWidget*)> other) {
    return std::make_unique<ModalWatcher>([&answers, other = std::move(other)](QWidget* modal) {
        if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
            answers.boxes.append(box->text());
            box->done(QMessageBox::Ok);
        } else if (auto* alert = dynamic_cast<AAlert*>(modal)) {
            answers.questions.append(AlertTexts(*alert));
            // Enter is sent instead of searching for a Yes button, so the alert's default answer
            // is the one taken.
            if (answers.enterAtQuestions) {
                QTest::keyClick(alert, Qt::Key_Return);
                return false;
            }
            for (QPushButton* button : alert->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == "Yes") {
                    button->click();
                    break;
                }
            }
        } else {
            other(modal);
        }
        return false;
    });
}
