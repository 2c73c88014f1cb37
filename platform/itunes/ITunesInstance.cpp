/*
 * Passes each call of the running instance to a shared InstanceState. Queries and library choices
 * lock the state's mutex here. SetBusy, RefuseAdds, Quit, Flush and FlushOrRollBack pass on
 * without a lock taken here.
 */
#include "platform/itunes/ITunesInstance.h"

#include "platform/itunes/InstanceState.h"

namespace itunesapp {

ITunesInstance::ITunesInstance(Setup setup) : m_state(std::make_shared<InstanceState>(std::move(setup))) {}

// The result of the save is dropped.
ITunesInstance::~ITunesInstance() {
    m_state->Flush();
}

void ITunesInstance::Install(Setup setup) {
    ITunesInstance& running = Running();
    // The old state quits (saving and telling its subscribers) before the new one replaces it.
    running.Quit();
    running.m_state = std::make_shared<InstanceState>(std::move(setup));
}

ITunesInstance& ITunesInstance::Running() {
    // A function-local static, made with a default Setup on first use; C++ makes its construction
    // run once even with several threads.
    static ITunesInstance running{Setup()};
    return running;
}

void ITunesInstance::SetBusy(bool busy) {
    m_state->SetBusy(busy);
}

void ITunesInstance::RefuseAdds(int calls) {
    m_state->RefuseAdds(calls);
}

void ITunesInstance::Quit() {
    m_state->Quit();
}

bool ITunesInstance::ReopenLibrary() {
    // Quit runs before the lock is taken here, because its save locks the same mutex itself.
    m_state->Quit();
    std::lock_guard lock(m_state->mutex);
    // ForgetOpenLibrary saves again; if that fails the library stays open and false is returned.
    return m_state->ForgetOpenLibrary();
}

bool ITunesInstance::Flush() {
    return m_state->Flush();
}

bool ITunesInstance::FlushOrRollBack(SaveFailure& failure) {
    return m_state->FlushOrRollBack(failure);
}

SaveFailure ITunesInstance::LastSaveFailure() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->LastSaveFailure();
}

std::string ITunesInstance::LibraryProblem() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->LibraryProblem();
}

MissingLibrary ITunesInstance::Missing() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->Missing();
}

bool ITunesInstance::UseLibrary(const std::string& file, std::string* problem) {
    std::string why;
    std::lock_guard lock(m_state->mutex);
    const bool used = m_state->UseLibrary(file, why);
    // problem is set even on success, then usually empty.
    if (problem)
        *problem = std::move(why);
    return used;
}

bool ITunesInstance::ForgetUsedLibraries() {
    std::lock_guard lock(m_state->mutex);
    return m_state->ForgetUsedLibraries();
}

std::string ITunesInstance::TakeLibraryNotice(std::string* missingChoice) {
    std::lock_guard lock(m_state->mutex);
    return m_state->TakeLibraryNotice(missingChoice);
}

} // namespace itunesapp
