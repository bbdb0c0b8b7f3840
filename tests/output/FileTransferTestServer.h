#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server (Debian's python3-pyftpdlib) on 127.0.0.1 and a free port, serving a
// temporary folder to one user. Optionally throttled, so that a test can stop it mid-transfer.
class FileTransferTestServer
{
public:
    static constexpr const char *kUser = "alice";
    // Characters that would break a URL if the password were written into one.
    static constexpr const char *kPassword = "s3cr:et@/pw";

    explicit FileTransferTestServer(int bytesPerSecond = 0);
    ~FileTransferTestServer();

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    QString whyNotRunning() const { return m_problem; }
    int port() const { return m_port; }
    QString rootPath() const { return m_root.path(); }
    // "ftp://user:password@127.0.0.1:port/" and the path, the credentials percent-encoded.
    QString url(const QString &path, const QString &password = QString::fromLatin1(kPassword)) const;
    // Ends the server at once, as a crash or a pulled cable would.
    void kill();

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
    QString m_problem;
};
