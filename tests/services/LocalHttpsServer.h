// A small HTTPS server on a loopback port for the update check's tests. The test makes its
// own certificate authority and server certificate with the openssl command line, and the
// authority is handed to Qt as trusted; nothing reaches outside the machine.
#pragma once

#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>

class LocalHttpsServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        // Accept the connection and the request, and never answer.
        bool hang = false;
    };

    // Makes the authority and a certificate for 127.0.0.1 signed by it in `folder`, and
    // adds the authority to Qt's default TLS configuration. With `trusted` false the
    // server's certificate is signed by a second authority that nobody trusts.
    explicit LocalHttpsServer(const QString& folder, bool trusted = true);

    bool IsListening() const { return m_server.isListening(); }
    QString Error() const { return m_error; }
    QString Url(const QString& path) const;
    // Same address with the plain "http:" scheme.
    QString HttpUrl(const QString& path) const;

    void SetRoute(const QString& path, const Response& response) { m_routes[path] = response; }
    void SetVersionFile(const QString& path, const QByteArray& ini) {
        SetRoute(path, {200, "OK", ini, false});
    }

    // Paths requested so far, and the user agent of the last request.
    QStringList Requests() const { return m_requests; }
    QByteArray LastUserAgent() const { return m_userAgent; }

private:
    bool makeCertificates(const QString& folder, bool trusted);
    void connection();
    void answer(QSslSocket* socket);

    QSslServer m_server;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
    QByteArray m_userAgent;
    QString m_error;
};
