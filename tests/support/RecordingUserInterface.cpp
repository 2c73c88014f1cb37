/*
 * Installs itself as AProgress's interface for its lifetime, records every message and alert under
 * one lock, and answers alerts from standing word matches first, then from the queue in order.
 */
#include "support/RecordingUserInterface.h"

#include "foundation/AProgress.h"

#include <string>

RecordingUserInterface::RecordingUserInterface() {
    AProgress::SetUserInterface(this);
}

RecordingUserInterface::~RecordingUserInterface() {
    AProgress::SetUserInterface(nullptr);
}

void RecordingUserInterface::QueueAnswers(std::initializer_list<int> buttons) {
    std::lock_guard lock(m_lock);
    m_answers.insert(m_answers.end(), buttons);
}

void RecordingUserInterface::AnswerQuestionsHolding(const AString& words, int button) {
    std::lock_guard lock(m_lock);
    for (auto& [held, answer] : m_standing)
        if (held == words) {
            // The same words registered again replace the earlier button instead of adding a
            // second entry.
            answer = button;
            return;
        }
    m_standing.emplace_back(words, button);
}

int RecordingUserInterface::ShowMessage(const AString& text, const AString& title) {
    std::lock_guard lock(m_lock);
    messages.push_back(text);
    titles.push_back(title);
    // Every plain message answers 1.
    return 1;
}

int RecordingUserInterface::RunAlert(const AlertRequest& request) {
    std::lock_guard lock(m_lock);
    alerts.push_back(request);
    const std::string text = request.message.ToUtf8();
    // Standing answers are tried in the order they were added, and each matches on a substring of
    // the UTF-8 text.
    for (const auto& [words, answer] : m_standing)
        if (text.find(words.ToUtf8()) != std::string::npos)
            return answer;
    if (m_answers.empty())
        return -1;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
