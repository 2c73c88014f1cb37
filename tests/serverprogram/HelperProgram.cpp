/*
 * Runs the server program as a child process with its own home and environment, inside a network
 * namespace that the calling thread enters through OwnNetwork. The constructor lays out the home
 * and then starts the program. Listening polls until a connection succeeds or the process ends,
 * and Stop runs a second instance with the quit argument and waits on both. Every run appends its
 * output to one file in the home, which Output reads back. Kill and Stop set m_pid to -1 and do
 * nothing while it is not positive.
 */
#include "HelperProgram.h"

#include "platform/settings/SettingsKey.h"
#include "platform/sockets/TcpSockets.h"
#include "support/TempDir.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Read by Environment to copy this process's variables into the child's.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Both waits poll. Listening retries until kStartLimit has passed, and EndedWell kills the process
// once kStopLimit has passed.
constexpr auto kStartLimit = 30s;
constexpr auto kStopLimit = 30s;
const char* const kNetworkSetUp = "ip link set lo up && ip link add v0 type veth peer name v1 && "
                                  "ip addr add 10.77.0.1/24 dev v0 && ip link set v0 up && ip link set v1 up";

// The variables that say where a user's files are: the program gets its own.
bool IsUsersPlace(const std::string& variable) {
    // HOME and TMPDIR are matched with their '=', so a variable such as HOMEDIR=x is kept. Every
    // XDG_ and ORVANTIS_ variable is dropped.
    return variable.starts_with("HOME=") || variable.starts_with("XDG_") || variable.starts_with("ORVANTIS_") ||
           variable.starts_with("TMPDIR=");
}

// Waits for the process to end, at most `limit`: whether it ended with code 0.
bool EndedWell(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop checks every 20 ms
    // instead of blocking past the limit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // The blocking waitpid reaps the killed child, and the result is false.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    // A process ended by a signal fails WIFEXITED and counts as not ended well.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The current namespace is opened before unshare so the destructor can return to it. O_CLOEXEC
// keeps the descriptor out of the programs started later.
OwnNetwork::OwnNetwork() : m_original(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    // On failure m_refusal holds errno's text, and the thread stays in the namespace it was in.
    if (m_original < 0 || unshare(CLONE_NEWNET) != 0) {
        m_refusal = std::string("no network namespace of our own: ") + std::strerror(errno);
        return;
    }
    // std::system's child inherits the new namespace, so the links are made there. Any failing
    // step fails the whole && chain.
    if (std::system(kNetworkSetUp) != 0)
        m_refusal = "the namespace's link could not be made with ip";
}

OwnNetwork::~OwnNetwork() {
    if (m_original < 0)
        return;
    // This also runs when unshare failed; the thread is then already in this namespace.
    setns(m_original, CLONE_NEWNET);
    close(m_original);
}

HelperProgram::HelperProgram(const std::string& home, const std::vector<HelperSong>& songs)
    : m_home(home), m_library(home) {
    // The home is written before the program starts in it.
    LayOut(songs);
    Start();
}

void HelperProgram::Start() {
    m_pid = Run({});
}

HelperProgram::~HelperProgram() {
    if (m_pid > 0)
        Stop();
}

// The home of a user who set the server up once: the settings key, the user's folders file, and a
// library that another program wrote over the songs in its music folder.
void HelperProgram::LayOut(const std::vector<HelperSong>& songs) const {
    std::filesystem::create_directories(m_home + "/.config");
    std::filesystem::create_directories(m_home + "/run");
    std::filesystem::create_directories(TempFolder());
    // The runtime folder (XDG_RUNTIME_DIR) gets owner-only access, as the XDG base directory rules
    // require.
    std::filesystem::permissions(m_home + "/run", std::filesystem::perms::owner_all);
    WriteText(m_home + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    {
        nativesettings::SettingsKey settings(QString::fromStdString(m_home + "/.config/Quelloran/Orvantis.conf"));
        // Listening connects on the port written here.
        settings.WriteDword(QStringLiteral("StartServer"), 1);
        settings.WriteDword(QStringLiteral("Server_Port"), kPort);
    }
    m_library.LayOut(songs);
}

std::vector<std::string> HelperProgram::Environment() const {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        if (!IsUsersPlace(*variable))
            variables.emplace_back(*variable);
    }
    // Added after the filter, so the child sees only this home's places. Offscreen lets Qt run
    // without a display.
    for (const std::string& own :
         {"HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/.config", "XDG_DATA_HOME=" + m_home + "/.local/share",
          "XDG_CACHE_HOME=" + m_home + "/.cache", "XDG_RUNTIME_DIR=" + m_home + "/run", "TMPDIR=" + TempFolder(),
          std::string("QT_QPA_PLATFORM=offscreen")})
        variables.push_back(own);
    return variables;
}

pid_t HelperProgram::Run(const std::vector<std::string>& arguments) const {
    // execve does not search PATH, so the program path is used as given.
    std::vector<std::string> words{ORVANTIS_HELPER_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> variables = Environment();
    // The pointers point into words and variables, which outlive the fork. After fork the child
    // calls only open, dup2, execve and _exit.
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::string output = m_home + "/helper-output.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // The output is appended, so the server and each quit instance write into the one file in
        // turn.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. EndedWell then reports false.
        _exit(127);
    }
    return pid;
}

bool HelperProgram::Listening() const {
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < end) {
        // This stops early when no process runs or it has exited, instead of waiting out the
        // limit. A non-zero waitpid also reaps an exited child.
        if (m_pid <= 0 || waitpid(m_pid, nullptr, WNOHANG) != 0)
            return false;
        // Each attempt may take up to a second before it gives up.
        if (nativesockets::ConnectTcp(OwnNetwork::kServerAddress, kPort, nativesockets::Deadline::AfterMs(1000),
                                      nullptr)
                .IsOpen())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void HelperProgram::Pause() {
    // SIGSTOP cannot be caught, and the stopped process keeps its sockets open.
    kill(m_pid, SIGSTOP);
}

void HelperProgram::Resume() {
    kill(m_pid, SIGCONT);
}

void HelperProgram::Kill() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    // Waits so the child is reaped before m_pid is cleared.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool HelperProgram::Stop() {
    if (m_pid <= 0)
        return false;
    // A stopped server could not act on the quit request; it would run out the limit and be
    // killed.
    Resume();
    const pid_t quit = Run({"__Q"});
    const bool quitEnded = EndedWell(quit, kStopLimit);
    // The quit instance is waited on first, then the server, so Stop can take up to twice
    // kStopLimit. m_pid is cleared even when the stop fails, because EndedWell has reaped or
    // killed it.
    const bool ended = EndedWell(m_pid, kStopLimit);
    m_pid = -1;
    return quitEnded && ended;
}

std::string HelperProgram::Output() const {
    // A missing file gives an empty string.
    std::ifstream in(m_home + "/helper-output.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
