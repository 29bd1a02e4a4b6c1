/*
 * Runs modules over a connection on one worker thread, which cycles them once per Period while the
 * link is open and retries the link at TimeReconnect intervals while it is down. A start is either
 * Open() and then StartWork(), which connects on the calling thread, or StartInBackground(), which
 * leaves connecting to the worker. To stop, JoinWorker() comes before Close(), because Close()
 * destroys the link the worker uses. Atomic flags such as Active and HostError carry the state
 * between the threads.
 */
#include "dataclient/PortHolder.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "dataclient/HubWire.h"

#include <chrono>

TPortHolder::TPortHolder() = default;

// The derived part is gone by now, so JoinWorker() reaches only the base StopWork(). A derived
// holder with a worker has to join it in its own destructor.
TPortHolder::~TPortHolder() { JoinWorker(); }

TBaseModule *TPortHolder::AddModule(std::unique_ptr<TBaseModule> module) {
    module->SetHolder(this);
    modules_.push_back(std::move(module));
    return modules_.back().get();
}

// Destroys the module, so the caller's pointer is dead afterwards. Removing A from A, B, C leaves
// C, B, so an index kept for Module() may then mean another module.
void TPortHolder::RemoveModule(TBaseModule *module) {
    for (auto &m : modules_)
        if (m.get() == module) {
            // The last module takes the freed place.
            m = std::move(modules_.back());
            modules_.pop_back();
            return;
        }
}

int TPortHolder::Query(int, QString &text) {
    text.clear();
    return 0;
}

void TPortHolder::LoadSettings(const IniFile &ini, const QString &section) {
    Enable = ini.readBool(section, QStringLiteral("Enable"), Enable);
    Period = ini.readInteger(section, QStringLiteral("Period"), Period);
    EmmulateMode = ini.readBool(section, QStringLiteral("EmmulateMode"), EmmulateMode);
}

void TPortHolder::SaveSettings(IniFile &ini, const QString &section) const {
    ini.writeString(section, QStringLiteral("ClassName"), ClassName());
    ini.writeBool(section, QStringLiteral("Enable"), Enable);
    ini.writeInteger(section, QStringLiteral("Period"), Period);
    ini.writeBool(section, QStringLiteral("EmmulateMode"), EmmulateMode);
}

void TPortHolder::StopWork() {
    // Cleared before the wake-up, since the sleeper tests Active to decide whether to sleep on.
    // The worker may still be inside a cycle on return; JoinWorker() waits for it.
    Active = false;
    wake();
}

void TPortHolder::Close() {
    Running = false;
    for (auto &m : modules_)
        m->ClearTags();
}

void TPortHolder::JoinWorker() {
    StopWork();
    if (worker_.joinable())
        worker_.join();
}

void TPortHolder::waitPeriod(qint64 loopStart) {
    if (Period < 0)
        return;
    std::unique_lock<std::mutex> lock(sleepLock_);
    // The deadline counts from the start of the turn: with Period 500, a turn of 120 ms is
    // followed by about 380 ms of sleep, one of 700 ms by none.
    const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(loopStart)) +
                       std::chrono::milliseconds(Period);
    sleeper_.wait_until(lock, until, [this] { return !Active; });
}

void TPortHolder::wake() {
    // The worker holds this lock from its test of Active until it sleeps. Without it here, the
    // notification could fall between the two and the worker would sleep out the whole period.
    std::lock_guard<std::mutex> lock(sleepLock_);
    sleeper_.notify_all();
}

TTcpPortHolder::TTcpPortHolder() = default;

TTcpPortHolder::~TTcpPortHolder() { JoinWorker(); }

bool TTcpPortHolder::CanAddModule() {
    if (modules_.empty())
        return true;
    Dialogs::error(QStringLiteral("TCP-порт может иметь не более одного клиента"));
    return false;
}

QString TTcpPortHolder::Caption() const {
    return QStringLiteral("TCP ") + Host + QLatin1Char(':') + QString::number(Port);
}

void TTcpPortHolder::LoadSettings(const IniFile &ini, const QString &section) {
    TPortHolder::LoadSettings(ini, section);
    Host = ini.readString(section, QStringLiteral("Host"), Host);
    Port = ini.readInteger(section, QStringLiteral("Port"), Port);
    TimeReconnect = ini.readInteger(section, QStringLiteral("TimeReconnect"), TimeReconnect);
}

void TTcpPortHolder::SaveSettings(IniFile &ini, const QString &section) const {
    TPortHolder::SaveSettings(ini, section);
    ini.writeString(section, QStringLiteral("Host"), Host);
    ini.writeInteger(section, QStringLiteral("Port"), Port);
    ini.writeInteger(section, QStringLiteral("TimeReconnect"), TimeReconnect);
}

// An empty why means no step has failed yet, so the greeting is read only after a good connect.
// The server's first line is read and thrown away; the second must equal the greeting, letter case
// and outer blanks aside.
bool TTcpPortHolder::ConnectAndGreet() {
    if (!link_)
        link_ = std::make_unique<TcpLink>();
    QString why;
    try {
        link_->Connect(Host, Port, ConnectTimeout);
    } catch (const Error &e) {
        why = QStringLiteral("cannot connect: ") + e.text();
    }
    if (why.isEmpty())
        try {
            // Greeting lines are short: a long one is no Hub server.
            const int greetingCap = 4096;
            link_->ReadLine(ReadTimeout, greetingCap);
            const QByteArray second = link_->ReadLine(ReadTimeout, greetingCap).trimmed();
            if (second.compare(hubwire::kGreeting, Qt::CaseInsensitive) == 0) {
                setLastError({});
                return true;
            }
            why = QStringLiteral("wrong greeting: ") + QString::fromLatin1(second.left(80));
        } catch (const Error &e) {
            why = QStringLiteral("no greeting: ") + e.text();
        }
    link_->Close();
    setLastError(why);
    return false;
}

void TTcpPortHolder::LinkFailed(const QString &reason) {
    if (link_)
        link_->Close();
    // Shown at once, not only at the worker's next turn.
    HostError = 1;
    setLastError(reason);
}

// The text crosses threads as deep copies: a buffer shared between them would be counted and
// freed outside the lock.
QString TTcpPortHolder::LastError() const {
    std::lock_guard<std::mutex> guard(errorLock_);
    return QString(lastError_.constData(), lastError_.size());
}

void TTcpPortHolder::setLastError(const QString &text) {
    QString copy(text.constData(), text.size());
    std::lock_guard<std::mutex> guard(errorLock_);
    lastError_.swap(copy);
}

bool TTcpPortHolder::Open() {
    Opened = false;
    if (!Enable)
        return false;
    TestDisconnect();
    const bool connected = connectAndPrepare();
    // Set even after a failed connect, so that a worker started next keeps retrying. While
    // emulating, the result is false although the modules have been prepared.
    Active = true;
    return connected;
}

bool TTcpPortHolder::connectAndPrepare() {
    // Connecting comes first because a module may load its list in Prepare(). Opened keeps the
    // outcome of the connect even if a module then closes the link; HostError looks at the link
    // again.
    const bool connected = !EmmulateMode && ConnectAndGreet();
    for (auto &m : modules_)
        m->Prepare();
    // A module that could not load its list over the link has closed it: the worker runs and
    // reconnects as after any lost link.
    HostError = connected && Link() ? 0 : 1;
    Opened = connected;
    return connected;
}

void TTcpPortHolder::StartWork() {
    TPortHolder::StartWork();
    if (!Enable || EmmulateMode || worker_.joinable())
        return;
    startWorker(false);
}

void TTcpPortHolder::StartInBackground() {
    if (worker_.joinable())
        return; // started already
    if (!Enable || EmmulateMode) {
        // Nothing to wait for on the network.
        Open();
        StartWork();
        return;
    }
    Opened = false;
    TestDisconnect();
    // Must be set before the thread exists: Run() leaves its loop as soon as Active is false.
    Active = true;
    startWorker(true);
}

void TTcpPortHolder::startWorker(bool connectFirst) {
    // Made here, so that StopWork() on this thread can interrupt a connection in progress.
    if (!link_)
        link_ = std::make_unique<TcpLink>();
    firstAttemptDone_ = !connectFirst;
    Running = true;
    worker_ = std::thread([this, connectFirst] {
        // After a plain StartWork() the wait counts from here, so a failed Open() is not repeated
        // before TimeReconnect has passed.
        qint64 lastAttempt = SteadyMs();
        if (connectFirst) {
            connectAndPrepare();
            lastAttempt = SteadyMs();
            firstAttemptDone_ = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        TTcpPortThread(*this).Run(lastAttempt);
    });
}

void TTcpPortHolder::StopWork() {
    // Active falls first, so a worker thrown out of its read finds its loop at an end and starts
    // no new connection.
    TPortHolder::StopWork();
    // A read blocked on the link gives up now rather than after its time-out.
    if (worker_.joinable() && link_)
        link_->Interrupt();
}

void TTcpPortHolder::Close() {
    TPortHolder::Close();
    if (!EmmulateMode && link_) {
        link_->Close();
        link_.reset();
    }
    testOpen_ = false;
}

bool TTcpPortHolder::TestConnect() {
    if (testOpen_)
        return true;
    if (EmmulateMode) {
        testOpen_ = true;
        return true;
    }
    if (!Enable || link_)
        return false;
    testOpen_ = ConnectAndGreet();
    if (!testOpen_)
        link_.reset();
    return testOpen_;
}

void TTcpPortHolder::TestDisconnect() {
    if (!testOpen_ || !Enable || EmmulateMode)
        return;
    testOpen_ = false;
    link_->Close();
    link_.reset();
}

QByteArray TTcpPortHolder::SendLine(const QByteArray &line) {
    TcpLink *link = Link();
    if (!link || !hubwire::FitsRequestLine(line))
        return {};
    try {
        link->Write(line + "\r\n");
        return link->ReadLine(ReadTimeout);
    } catch (const Error &) {
        return {};
    }
}

void TTcpPortThread::Run(qint64 lastAttempt) {
    TTcpPortHolder &h = holder_;
    h.Running = true;
    h.FailedReconnects = 0;
    while (h.Active) {
        const qint64 loopStart = SteadyMs();
        const bool open = h.Link() != nullptr;
        h.HostError = open ? 0 : 1;
        if (open) {
            h.FailedReconnects = 0;
            for (auto &m : h.modules_) {
                if (h.EmmulateMode)
                    m->Emulate();
                else
                    m->Cycle();
            }
            // Moved along while the link is up, so a lost link is first retried a full
            // TimeReconnect after the last good turn.
            lastAttempt = SteadyMs();
        } else {
            for (auto &m : h.modules_)
                m->UpdateStatus();
            // With TimeReconnect 60 the retry comes once more than 60000 ms have passed. The
            // product is formed in 64 bits, as int would overflow from 2147484 s on. Active is
            // read again so that a stop during the status updates starts no new connect.
            if (SteadyMs() - lastAttempt > qint64(h.TimeReconnect) * 1000 && h.Active) {
                if (h.ConnectAndGreet()) {
                    for (auto &m : h.modules_)
                        m->Reconnected();
                } else {
                    ++h.FailedReconnects;
                }
                lastAttempt = SteadyMs();
            }
        }
        h.waitPeriod(loopStart);
    }
}
