// Upload speed of TStarFtp against curl (active mode, both to the same local pyftpdlib server
// in one run) and against a plain socat copy over loopback, the ceiling of any client here.
// Then the large file again in passive mode (pyftpdlib, curl --ftp-pasv) and over explicit
// TLS in passive mode (a local vsftpd with a certificate made for the run, curl --ftp-pasv
// --ssl-reqd -k; pyftpdlib's TLS data connections do not get along with this curl).
// Ratios are curl's time divided by ours: above 1 we are faster.
// Two loads: one large file, and many small files over one connection (curl gets them all in
// one call, -T "{a,b,...}", so it keeps one connection too). Rounds alternate between the
// clients so that all of them meet the same machine; medians are compared. Each side's time
// runs from its start to its end: connect, login, uploads and quit. Without socat
// (scripts/install-deps.sh --bench installs it) its row is skipped, with a line that says so.
// Usage: ftp_upload_bench [megabytes (500)] [small files (1000)] [kilobytes each (20)]
//                         [rounds (5)]
#include "ftp/Ftp.h"
#include "support/FreePort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// From the source folder the build was configured with: a compiler cache may shorten __FILE__
// to a path relative to the build folder, which only holds when the bench runs from there.
QString serverScript() {
    return QStringLiteral(QUILLON_SOURCE_DIR "/tests/ftp/pyftpd_server.py");
}

struct EngineSetup {
    TDataConnection data = TDataConnection::Active;
    TFtpSecurity security = TFtpSecurity::None;
    QString user = QStringLiteral("bench");
    QString fingerprint;
};

// Connects, logs in, uploads every file of the list under its own name, quits. Seconds, or -1.
double uploadWithEngine(int port, const QStringList& files, const EngineSetup& setup = {}) {
    QElapsedTimer clock;
    clock.start();
    TStarFtp ftp;
    ftp.SetFtpServer(QStringLiteral("127.0.0.1"));
    ftp.FtpPort = port;
    ftp.UserName = setup.user;
    ftp.UserPassword = QStringLiteral("bench");
    ftp.DataConnection = setup.data;
    ftp.Security = setup.security;
    ftp.TrustedFingerprint = setup.fingerprint;
    QEventLoop loop;
    bool failed = false;
    qsizetype next = 0;
    auto storeNext = [&](TStarFtp* f) {
        if (next == files.size()) {
            f->Quit();
            return;
        }
        f->LocalFile = files[next];
        f->RemoteFile = QStringLiteral("engine-") + QFileInfo(files[next]).fileName();
        ++next;
        f->StoreFile();
    };
    ftp.OnLoggedIn = storeNext;
    ftp.OnFileStored = [&](TStarFtp* f) {
        if (!f->Success()) {
            failed = true;
            f->Abort();
            return;
        }
        storeNext(f);
    };
    ftp.OnFtpQuit = [&](TStarFtp*) { loop.quit(); };
    ftp.Connect();
    loop.exec();
    if (failed || next != files.size())
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

// One curl call for all files of the folder, named by a -T "{a,b,...}" list.
double uploadWithCurl(int port, const QString& folder, const QStringList& names,
                      const QStringList& mode = {QStringLiteral("--ftp-port"),
                                                 QStringLiteral("127.0.0.1")},
                      const QString& user = QStringLiteral("bench")) {
    QProcess curl;
    curl.setWorkingDirectory(folder);
    const QString list = names.size() == 1
                             ? names.first()
                             : QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}');
    QElapsedTimer clock;
    clock.start();
    curl.start(
        QStringLiteral("curl"),
        QStringList{QStringLiteral("-s"), QStringLiteral("-S")} + mode +
            QStringList{QStringLiteral("-T"), list,
                        QStringLiteral("ftp://%1:bench@127.0.0.1:%2/curl/").arg(user).arg(port)});
    if (!curl.waitForFinished(900000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

using testsupport::freePort;

bool listening(int port) {
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle =
        QStringLiteral(":%1 ").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && (fields[1] + ' ').endsWith(needle) && fields[3] == "0A")
            return true;
    }
    return false;
}

// A plain TCP copy of the file over loopback into a file beside the servers' ones, in 1 MB
// reads and writes (socat's own 8 KB would make it no ceiling). Seconds.
double copyWithSocat(const QString& file, const QString& target) {
    const int port = freePort();
    QProcess receiver;
    receiver.start(QStringLiteral("socat"),
                   {QStringLiteral("-u"), QStringLiteral("-b"), QStringLiteral("1048576"),
                    QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1").arg(port),
                    QStringLiteral("CREATE:%1").arg(target)});
    if (!receiver.waitForStarted(5000))
        return -1;
    for (int i = 0; i < 500 && !listening(port); ++i)
        QThread::msleep(10);
    QElapsedTimer clock;
    clock.start();
    QProcess sender;
    sender.start(QStringLiteral("socat"),
                 {QStringLiteral("-u"), QStringLiteral("OPEN:%1").arg(file),
                  QStringLiteral("TCP:127.0.0.1:%1").arg(port)});
    if (!sender.waitForFinished(900000) || !receiver.waitForFinished(900000) ||
        sender.exitCode() != 0 || receiver.exitCode() != 0) {
        std::fprintf(stderr, "socat failed: %s %s\n", sender.readAllStandardError().constData(),
                     receiver.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

bool writeFile(const QString& path, qint64 size, int seed) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(1 << 20, '\0');
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + seed) ^ (i >> 8));
    for (qint64 written = 0; written < size; written += chunk.size()) {
        const qint64 n = qMin<qint64>(chunk.size(), size - written);
        if (f.write(chunk.constData(), n) != n)
            return false;
    }
    return true;
}

bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    if (fa.size() == 0)
        return true;
    const uchar* ma = fa.map(0, fa.size());
    const uchar* mb = fb.map(0, fb.size());
    return ma && mb && std::equal(ma, ma + fa.size(), mb);
}

bool runTool(const QString& program, const QStringList& args, const QString& dir,
             QByteArray* out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// vsftpd with TLS required for the anonymous login and its data, passive mode, uploads into
// `root`; a self-signed certificate made in `dir`. Returns the port (0 on failure) and the
// certificate's fingerprint.
int startTlsVsftpd(QProcess& vsftpd, const QString& dir, const QString& root,
                   QString& fingerprint) {
    const QString conf = dir + QStringLiteral("/vsftpd.conf");
    if (!runTool(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("cert.pem"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=127.0.0.1")},
                 dir))
        return 0;
    QByteArray print;
    if (!runTool(QStringLiteral("openssl"),
                 {QStringLiteral("x509"), QStringLiteral("-in"), QStringLiteral("cert.pem"),
                  QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                  QStringLiteral("-sha256")},
                 dir, &print))
        return 0;
    fingerprint = QString::fromLatin1(print).section(QLatin1Char('='), 1).trimmed();
    QDir().mkpath(dir + QStringLiteral("/empty"));
    const int port = freePort();
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write(
        QStringLiteral("listen=YES\nlisten_ipv6=NO\nbackground=NO\nrun_as_launching_user=YES\n"
                       "listen_address=127.0.0.1\nlisten_port=%1\nanonymous_enable=YES\n"
                       "local_enable=NO\nno_anon_password=YES\nanon_root=%2\nwrite_enable=YES\n"
                       "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                       "anon_other_write_enable=YES\nallow_writeable_chroot=YES\n"
                       "secure_chroot_dir=%3/empty\nseccomp_sandbox=NO\nisolate=NO\n"
                       "isolate_network=NO\nftp_username=nobody\npasv_enable=YES\n"
                       "xferlog_enable=NO\nssl_enable=YES\nallow_anon_ssl=YES\n"
                       "force_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\nrequire_ssl_reuse=YES\n"
                       "ssl_ciphers=HIGH\nrsa_cert_file=%3/cert.pem\n"
                       "rsa_private_key_file=%3/key.pem\n")
            .arg(port)
            .arg(root, dir)
            .toUtf8());
    f.close();
    QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
    vsftpd.start(QStringLiteral("/usr/sbin/vsftpd"), {conf});
    if (!vsftpd.waitForStarted(5000))
        return 0;
    for (int i = 0; i < 500 && !listening(port); ++i)
        QThread::msleep(10);
    return listening(port) ? port : 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool allPositive(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return x > 0; });
}

// A speed from the runs' times, or why there is none: a run that failed has no speed.
QByteArray speed(double amount, const std::vector<double>& times, const char* unit) {
    if (times.empty())
        return "skipped";
    if (!allPositive(times))
        return "failed";
    return QByteArray::number(amount / median(times), 'f', 1) + ' ' + unit;
}

// The ratio of two medians, or why there is none.
QByteArray ratio(const std::vector<double>& theirs, const std::vector<double>& ours) {
    if (theirs.empty() || ours.empty())
        return "skipped";
    if (!allPositive(theirs) || !allPositive(ours))
        return "failed";
    return QByteArray::number(median(theirs) / median(ours), 'f', 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    const int fileCount = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    const qint64 smallSize = (argc > 3 ? QByteArray(argv[3]).toLongLong() : 20) * 1024;
    const int rounds = argc > 4 ? qMax(1, QByteArray(argv[4]).toInt()) : 5;
    const qint64 size = megabytes * 1024 * 1024;
    // Everything in memory where the machine allows it, so disk write-back does not decide
    // the figures.
    const QString scratch =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir home(scratch + QStringLiteral("/quillon-bench-XXXXXX"));
    QTemporaryDir local(scratch + QStringLiteral("/quillon-bench-XXXXXX"));
    QDir(home.path()).mkpath(QStringLiteral("curl"));
    const QString bigName = QStringLiteral("upload.bin");
    const QString big = local.path() + QLatin1Char('/') + bigName;
    const QString smallFolder = local.path() + QStringLiteral("/small");
    QDir().mkpath(smallFolder);
    QStringList smallNames, smallPaths;
    bool written = writeFile(big, size, 0);
    for (int i = 0; i < fileCount && written; ++i) {
        smallNames.append(QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0')));
        smallPaths.append(smallFolder + QLatin1Char('/') + smallNames.last());
        written = writeFile(smallPaths.last(), smallSize, i);
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the files to upload in %s\n", qPrintable(scratch));
        return 1;
    }

    QProcess server;
    server.start(kPython,
                 {serverScript(), home.path(), QStringLiteral("bench"), QStringLiteral("bench")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    const int port = QString::fromLatin1(server.readLine()).trimmed().toInt();

    const bool haveSocat = !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
    if (!haveSocat)
        std::printf("socat is not installed (scripts/install-deps.sh --bench installs it): the "
                    "socat row is skipped\n");
    std::vector<double> curlBig, engineBig, socatBig, curlSmall, engineSmall;
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so no client always follows the same one.
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0:
                curlBig.push_back(uploadWithCurl(port, local.path(), {bigName}));
                break;
            case 1:
                engineBig.push_back(uploadWithEngine(port, {big}));
                break;
            default:
                if (haveSocat)
                    socatBig.push_back(
                        copyWithSocat(big, home.path() + QStringLiteral("/socat.bin")));
                break;
            }
        }
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0)
                curlSmall.push_back(uploadWithCurl(port, smallFolder, smallNames));
            else
                engineSmall.push_back(uploadWithEngine(port, smallPaths));
        }
        const QByteArray socatTime =
            haveSocat ? QByteArray::number(socatBig.back(), 'f', 3) + " s" : "skipped";
        std::printf("round %d: large curl %.3f s, TStarFtp %.3f s, socat %s; "
                    "%d files curl %.3f s, TStarFtp %.3f s\n",
                    round + 1, curlBig.back(), engineBig.back(), socatTime.constData(), fileCount,
                    curlSmall.back(), engineSmall.back());
        std::fflush(stdout);
    }
    // Passive mode, same server, large file.
    const QStringList pasv{QStringLiteral("--ftp-pasv")};
    std::vector<double> curlPassive, enginePassive;
    EngineSetup passive;
    passive.data = TDataConnection::Passive;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0)
                curlPassive.push_back(uploadWithCurl(port, local.path(), {bigName}, pasv));
            else
                enginePassive.push_back(uploadWithEngine(port, {big}, passive));
        }
        std::printf("passive round %d: curl %.3f s, TStarFtp %.3f s\n", round + 1,
                    curlPassive.back(), enginePassive.back());
        std::fflush(stdout);
    }
    ::kill(static_cast<pid_t>(server.processId()), SIGTERM);
    server.waitForFinished(3000);
    bool same = sameBytes(big, home.path() + QStringLiteral("/engine-") + bigName) &&
                sameBytes(big, home.path() + QStringLiteral("/curl/") + bigName);

    // TLS, passive, against vsftpd.
    QTemporaryDir tlsDir(scratch + QStringLiteral("/quillon-bench-XXXXXX"));
    const QString tlsRoot = tlsDir.path() + QStringLiteral("/root");
    QDir().mkpath(tlsRoot + QStringLiteral("/curl"));
    QFile::setPermissions(tlsRoot + QStringLiteral("/curl"), QFileDevice::Permissions(0x7777));
    QProcess vsftpd;
    QString fingerprint;
    const int tlsPort = startTlsVsftpd(vsftpd, tlsDir.path(), tlsRoot, fingerprint);
    std::vector<double> curlTls, engineTls;
    if (tlsPort == 0) {
        std::fprintf(stderr, "vsftpd with TLS did not start\n");
        curlTls.push_back(-1);
        engineTls.push_back(-1);
    } else {
        const QStringList tlsMode{QStringLiteral("--ftp-pasv"), QStringLiteral("--ssl-reqd"),
                                  QStringLiteral("-k")};
        EngineSetup tls;
        tls.data = TDataConnection::Passive;
        tls.security = TFtpSecurity::TlsRequired;
        tls.user = QStringLiteral("anonymous");
        tls.fingerprint = fingerprint;
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                if ((round + k) % 2 == 0)
                    curlTls.push_back(uploadWithCurl(tlsPort, local.path(), {bigName}, tlsMode,
                                                     QStringLiteral("anonymous")));
                else
                    engineTls.push_back(uploadWithEngine(tlsPort, {big}, tls));
            }
            std::printf("tls round %d: curl %.3f s, TStarFtp %.3f s\n", round + 1, curlTls.back(),
                        engineTls.back());
            std::fflush(stdout);
        }
        ::kill(static_cast<pid_t>(vsftpd.processId()), SIGTERM);
        vsftpd.waitForFinished(3000);
        same = same && sameBytes(big, tlsRoot + QStringLiteral("/engine-") + bigName) &&
               sameBytes(big, tlsRoot + QStringLiteral("/curl/") + bigName);
    }

    if (haveSocat)
        same = same && sameBytes(big, home.path() + QStringLiteral("/socat.bin"));
    for (int i = 0; i < fileCount && same; ++i) {
        same = sameBytes(smallPaths[i], home.path() + QStringLiteral("/engine-") + smallNames[i]) &&
               sameBytes(smallPaths[i], home.path() + QStringLiteral("/curl/") + smallNames[i]);
    }
    const bool allRan = allPositive(curlBig) && allPositive(engineBig) && allPositive(socatBig) &&
                        allPositive(curlSmall) && allPositive(engineSmall) &&
                        allPositive(curlPassive) && allPositive(enginePassive) &&
                        allPositive(curlTls) && allPositive(engineTls);
    const double mb = size / 1048576.0;
    const double files = fileCount;
    std::printf("upload to pyftpdlib on loopback in %s, median of %d alternating rounds\n",
                qPrintable(scratch), rounds);
    std::printf("large file, %lld MB:\n", megabytes);
    std::printf("  curl -T (active):      %s\n", speed(mb, curlBig, "MB/s").constData());
    std::printf("  TStarFtp:              %s\n", speed(mb, engineBig, "MB/s").constData());
    std::printf("  socat TCP copy:        %s (the ceiling)\n",
                speed(mb, socatBig, "MB/s").constData());
    std::printf("%d files of %lld KB over one connection:\n", fileCount, smallSize / 1024);
    std::printf("  curl -T {list}:        %s\n", speed(files, curlSmall, "files/s").constData());
    std::printf("  TStarFtp:              %s\n", speed(files, engineSmall, "files/s").constData());
    std::printf("ratio TStarFtp/curl large file: %s\n", ratio(curlBig, engineBig).constData());
    if (haveSocat) {
        std::printf("ratio TStarFtp/socat large file: %s\n",
                    ratio(socatBig, engineBig).constData());
        std::printf("ratio curl/socat large file: %s\n", ratio(socatBig, curlBig).constData());
    }
    std::printf("ratio TStarFtp/curl small files: %s\n", ratio(curlSmall, engineSmall).constData());
    std::printf("large file, passive: curl --ftp-pasv %s, TStarFtp %s\n",
                speed(mb, curlPassive, "MB/s").constData(),
                speed(mb, enginePassive, "MB/s").constData());
    std::printf("large file, TLS passive (vsftpd): curl --ssl-reqd %s, TStarFtp %s\n",
                speed(mb, curlTls, "MB/s").constData(), speed(mb, engineTls, "MB/s").constData());
    std::printf("ratios below are curl's time / TStarFtp's (above 1: TStarFtp is faster)\n");
    std::printf("ratio active/curl: %s\n", ratio(curlBig, engineBig).constData());
    std::printf("ratio passive/curl: %s\n", ratio(curlPassive, enginePassive).constData());
    std::printf("ratio tls/curl: %s\n", ratio(curlTls, engineTls).constData());
    if (!same)
        std::printf("stored files differ from the originals!\n");
    return allRan && same ? 0 : 1;
}
