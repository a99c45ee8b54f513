#pragma once

// TLS for the local test servers: the certificate and key they present, and a scope in which
// the program's clients trust that certificate as they trust a real server's.

#include <memory>

namespace quarvo::test {

// PEM texts of the test certificate (for 127.0.0.1 and localhost) and of its private key.
const char* TestTlsCertificatePem();
const char* TestTlsKeyPem();

// While it lives, connections made with the default TLS configuration accept the test
// certificate.
class TrustTestCertificate {
public:
    TrustTestCertificate();
    ~TrustTestCertificate();
    TrustTestCertificate(const TrustTestCertificate&) = delete;
    TrustTestCertificate& operator=(const TrustTestCertificate&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace quarvo::test
