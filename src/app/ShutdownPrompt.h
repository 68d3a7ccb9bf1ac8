#pragma once

class IModalHost;
class ShutdownReport;

// The end of a close: tells the user what could not be saved and, the first time a write
// fails, asks whether to quit without it or stay and close again.
class ShutdownPrompt {
public:
    // The modal host must outlive this one.
    explicit ShutdownPrompt(IModalHost& modal) : m_modal(modal) {}

    // From now on no one is there to answer (a quit signal, a logout): the report goes to
    // standard error and the close ends the program.
    void setUnattended() { m_unattended = true; }
    bool unattended() const { return m_unattended; }

    // True when the program may end.
    bool finish(const ShutdownReport& report);

private:
    IModalHost& m_modal;
    int m_failedCloses = 0;
    bool m_unattended = false;
};
