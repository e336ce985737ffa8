// Upload throughput of TStarFtp against curl (active mode), both to the same local pyftpdlib
// server in one run; prints both figures and their ratio.
// Usage: ftp_upload_bench [megabytes]   (default 200)
#include "ftp/Ftp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString serverScript() {
    const std::filesystem::path here(__FILE__);
    return QString::fromStdString(
        (here.parent_path().parent_path() / "tests" / "ftp" / "pyftpd_server.py").string());
}

double uploadWithEngine(int port, const QString& local, qint64 size) {
    TStarFtp ftp;
    ftp.SetFtpServer(QStringLiteral("127.0.0.1"));
    ftp.FtpPort = port;
    ftp.UserName = QStringLiteral("bench");
    ftp.UserPassword = QStringLiteral("bench");
    bool loggedIn = false, stored = false, failed = false;
    ftp.OnLoggedIn = [&](TStarFtp*) { loggedIn = true; };
    ftp.OnFileStored = [&](TStarFtp*) { stored = true; };
    ftp.OnFtpQuit = [&](TStarFtp*) { failed = true; };
    ftp.Connect();
    while (!loggedIn && !failed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failed)
        return -1;
    ftp.LocalFile = local;
    ftp.RemoteFile = QStringLiteral("engine.bin");
    QElapsedTimer clock;
    clock.start();
    ftp.StoreFile();
    while (!stored && !failed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (failed || !ftp.Success())
        return -1;
    return size / seconds;
}

double uploadWithCurl(int port, const QString& local, qint64 size) {
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--ftp-port"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-T"), local,
                QStringLiteral("ftp://bench:bench@127.0.0.1:%1/curl.bin").arg(port)});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return size / (clock.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const qint64 size = megabytes * 1024 * 1024;
    // Both sides in memory where the machine allows it, so disk write-back does not decide the
    // figures.
    const QString scratch =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir home(scratch + QStringLiteral("/quillon-bench-XXXXXX"));
    QTemporaryDir local(scratch + QStringLiteral("/quillon-bench-XXXXXX"));
    const QString file = local.path() + QStringLiteral("/upload.bin");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk(1 << 20, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 131) ^ (i >> 8));
        for (qint64 written = 0; written < size; written += chunk.size())
            f.write(chunk.constData(), qMin<qint64>(chunk.size(), size - written));
    }
    QProcess server;
    server.start(kPython,
                 {serverScript(), home.path(), QStringLiteral("bench"), QStringLiteral("bench")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    const int port = QString::fromLatin1(server.readLine()).trimmed().toInt();

    // Rounds alternate between the two so that both meet the same machine; the medians are
    // compared, since the two cores are shared with the server.
    constexpr int Rounds = 3;
    std::vector<double> curlRates, engineRates;
    for (int round = 0; round < Rounds; ++round) {
        curlRates.push_back(uploadWithCurl(port, file, size));
        engineRates.push_back(uploadWithEngine(port, file, size));
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const bool allRan = *std::min_element(curlRates.begin(), curlRates.end()) > 0 &&
                        *std::min_element(engineRates.begin(), engineRates.end()) > 0;
    const double curlRate = median(curlRates);
    const double engineRate = median(engineRates);
    ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
    server.waitForFinished(3000);
    const bool same = QFileInfo(home.path() + QStringLiteral("/engine.bin")).size() == size &&
                      QFileInfo(home.path() + QStringLiteral("/curl.bin")).size() == size;
    std::printf("upload of %lld MB to pyftpdlib on loopback, median of %d rounds\n", megabytes,
                Rounds);
    std::printf("curl -T (active): %8.1f MB/s\n", curlRate / 1048576.0);
    std::printf("TStarFtp:         %8.1f MB/s\n", engineRate / 1048576.0);
    std::printf("ratio TStarFtp/curl: %.2f%s\n", engineRate / curlRate,
                same ? "" : "  (stored sizes differ!)");
    return allRan && same ? 0 : 1;
}
