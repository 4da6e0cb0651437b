/*
 * Creates throwaway TLS certificates with the openssl command, then answers HTTP requests over TLS
 * from a table of routes. The constructor does the whole setup, and the server listens only if the
 * certificates could be made and read. Each accepted socket keeps its partial request and an
 * answered mark as dynamic properties, so one handler serves them all. Routes are looked up when a
 * request is complete, so a route must be set before its request arrives.
 */
#include "LocalHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// Runs in `folder`, so the arguments can use bare file names. A program that can't start, takes
// over 30 seconds, crashes or exits non-zero counts as failure; only then is `error` written.
bool openssl(const QStringList& args, const QString& folder, QString* error) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error =
            QStringLiteral("openssl %1: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// An unreadable file gives an empty array, which makeCertificates later notices as an empty
// certificate list or a null key.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(const QString& folder, bool trusted) {
    if (!makeCertificates(folder, trusted))
        return;
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this,
            &LocalHttpsServer::connection);
    // Port 0 lets the system pick a free port; Url and HttpUrl read the chosen one back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_error = m_server.errorString();
}

bool LocalHttpsServer::makeCertificates(const QString& folder, bool trusted) {
    QDir().mkpath(folder);
    // `-nodes` leaves the keys unencrypted, so neither openssl nor QSslKey needs a passphrase.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    auto makeAuthority = [&](const QString& name) {
        return openssl(
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                            QStringLiteral("-out"), name + QStringLiteral(".pem"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=Quillan test ") + name, QStringLiteral("-addext"),
                            QStringLiteral("basicConstraints=critical,CA:TRUE"),
                            QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
            folder, &m_error);
    };
    // Qt is given "ca" in both cases. A certificate signed by "stranger" therefore has no path to
    // a known authority, and a verifying client rejects it.
    const QString signer = trusted ? QStringLiteral("ca") : QStringLiteral("stranger");
    {
        // The inner block closes the file, and so flushes it, before openssl reads it below.
        QFile ext(QDir(folder).filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write(
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    }
    // The order matters: signing needs the authority's key and the request file. The chain stops
    // at the first step that fails.
    if (!makeAuthority(QStringLiteral("ca")) || (!trusted && !makeAuthority(signer)) ||
        !openssl(QStringList{QStringLiteral("req")} + ecKey +
                     QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                 QStringLiteral("-out"), QStringLiteral("server.csr"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                 folder, &m_error) ||
        !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  QStringLiteral("server.csr"), QStringLiteral("-CA"),
                  signer + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                  signer + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                  QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                 folder, &m_error))
        return false;

    const QDir dir(folder);
    const QList<QSslCertificate> authority =
        QSslCertificate::fromData(readFile(dir.filePath(QStringLiteral("ca.pem"))));
    const QList<QSslCertificate> certificate =
        QSslCertificate::fromData(readFile(dir.filePath(QStringLiteral("server.pem"))));
    // The algorithm must match the key type asked for in `ecKey`.
    const QSslKey key(readFile(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    if (authority.isEmpty() || certificate.isEmpty() || key.isNull()) {
        m_error = QStringLiteral("the certificates made by openssl could not be read");
        return false;
    }

    // The test's authority is trusted by every TLS connection Qt makes from now on.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(client);

    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(certificate.front());
    server.setPrivateKey(key);
    server.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(server);
    return true;
}

QString LocalHttpsServer::Url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

QString LocalHttpsServer::HttpUrl(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpsServer::connection() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* plain = m_server.nextPendingConnection()) {
        auto* socket = qobject_cast<QSslSocket*>(plain);
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// A request can arrive in pieces, so this runs on every readyRead and waits for the blank line
// that ends the headers. Later bytes on an answered socket get no second reply.
void LocalHttpsServer::answer(QSslSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    // For "GET /a.ini HTTP/1.1" the second word is the path. trimmed() drops the carriage return
    // left by the split, and value() yields an empty path for a malformed line.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(first.value(1));
    m_requests << path;
    for (const QByteArray& line : lines) {
        // Header names ignore case; 11 is the length of "user-agent:".
        if (line.toLower().startsWith("user-agent:"))
            m_userAgent = line.mid(11).trimmed();
    }

    const Response r = m_routes.value(path, Response{404, "Not Found", "no such file", false});
    // The path is already recorded by now, so a test can see that a hanging request arrived.
    if (r.hang)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
    reply += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(r.body.size()) +
             "\r\nConnection: close\r\n\r\n" + r.body;
    socket->write(reply);
    socket->flush();
}
