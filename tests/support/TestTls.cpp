#include "support/TestTls.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace quarvo::test {

namespace {

// A self-signed certificate for 127.0.0.1 and localhost, valid from 2000 to 2099, made for
// these tests alone: it secures nothing but the local test server.
const char* const CertificatePem = "-----BEGIN CERTIFICATE-----\n"
                                   "MIIC4jCCAcqgAwIBAgIBATANBgkqhkiG9w0BAQsFADAUMRIwEAYDVQQDDAkxMjcu\n"
                                   "MC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEwMDAwMDBaMBQxEjAQBgNV\n"
                                   "BAMMCTEyNy4wLjAuMTCCASIwDQYJKoZIhvcNAQEBBQADggEPADCCAQoCggEBALkA\n"
                                   "2cFNNTSdwcQQfU+DRFfHVPKLy0HCeTOE9ckVLCb5zLvUoSHRwpyUJ0vpai5MUzWG\n"
                                   "mNvFvahadem+aUjySBQZhBPFTUWgX12Sd2/lk425AdKJjLt9ROtEwW7GUhHfV9zC\n"
                                   "zbjy/RdpcnTlxx8CRdeR7vslbu4cG8A8eQ1rVZynZbPb6ZsuhczN7GTKpSEBO6dR\n"
                                   "25NvCJ9X+C17IQ0p3PftXgWG7dXw2pMZsfYK/pWz2kAsZ2M0rJIHmyTrmWh/hpOY\n"
                                   "SaE5gWK0vG/5hLV1uDYRh0/NNCGp/brD2/UR/5iiT4nehsWvBbTg7ngZKNkd2Ln6\n"
                                   "plJSqp67f61JOpvnE3ECAwEAAaM9MDswGgYDVR0RBBMwEYcEfwAAAYIJbG9jYWxo\n"
                                   "b3N0MB0GA1UdDgQWBBTi9mucGlzzJfWwf8lOn5sl10Rm/TANBgkqhkiG9w0BAQsF\n"
                                   "AAOCAQEAFIS1WteLC0rhLQf0fl7+uGYho1VCNkLwzPmngQU1M3/+dbmIuvQAXOcb\n"
                                   "W+/WdrZuZPKGep3HzNRDJgq2RFSe7zXUmgpxz+1+YYnTjtv4Rq/uJB+lo7awoXM9\n"
                                   "u76ZNUPBv6YxhfsnILOqO/y0gFFPDrDa+CmOICUU8iJGsDq0IF/v8spHqS5qKjih\n"
                                   "j8QsMt2R+I82q2fu5TsyxVVD/xQFJxIggFYovgZaux/VkON+1C64A7fuf3ZzG3Wc\n"
                                   "NwHbcFPA8iEIIJzzAgB+sulsiGRNm1xMrsCpwe59zJePn9XY6MK2iIS8XHvA9FHy\n"
                                   "UVBseEkvJcGwcBWSYEO+m/71D1OUdQ==\n"
                                   "-----END CERTIFICATE-----\n";

const char* const KeyPem = "-----BEGIN PRIVATE KEY-----\n"
                           "MIIEvgIBADANBgkqhkiG9w0BAQEFAASCBKgwggSkAgEAAoIBAQC5ANnBTTU0ncHE\n"
                           "EH1Pg0RXx1Tyi8tBwnkzhPXJFSwm+cy71KEh0cKclCdL6WouTFM1hpjbxb2oWnXp\n"
                           "vmlI8kgUGYQTxU1FoF9dkndv5ZONuQHSiYy7fUTrRMFuxlIR31fcws248v0XaXJ0\n"
                           "5ccfAkXXke77JW7uHBvAPHkNa1Wcp2Wz2+mbLoXMzexkyqUhATunUduTbwifV/gt\n"
                           "eyENKdz37V4Fhu3V8NqTGbH2Cv6Vs9pALGdjNKySB5sk65lof4aTmEmhOYFitLxv\n"
                           "+YS1dbg2EYdPzTQhqf26w9v1Ef+Yok+J3obFrwW04O54GSjZHdi5+qZSUqqeu3+t\n"
                           "STqb5xNxAgMBAAECggEATFKCg1Gz2oIetyFKYSw5XLE6ZVmwv+9YCx4WPB/E+Etj\n"
                           "4DWHSCl+TRR95b5k9La+OT3PABPi+3peXNEWJGb3v3sLVxC1oTzZOwQ6y+n9ZqFl\n"
                           "lBL1AUBb12elGWst3nuyhrvDHUL5kNgKxRkqfat1XsqwueGmkwr7k+Ie2p9mUVq0\n"
                           "uxiYclqFLh04RS2SIad7yR+225ysPWKZbFw+IA9Jgz8SjEnn/hmXwNJs3luYjEY8\n"
                           "4vLVWJRwuc2moy17YbK98qZmufN+B1hCfC4fjqZyUvAxoLYv5wg5U94s/nbAAglG\n"
                           "rN8BcWLqMmrrXLm27DvMhXMmHhTrnYRFh9n0W735lQKBgQD5+M0hLUoFK32V1h0S\n"
                           "gPnksdUBD3HDdFdlvazIvJ/rkMGYBxGgONENp+lJqVker8g0nLiGaksfUyN42ybA\n"
                           "vI4KgFmuKXw8xitSkHTPkN5Y0XsMVlpuwpkxGPwA6HBlxA7iJzAAZ49GP5i+dpDE\n"
                           "dG4n9qolwkhYnL76RdCC8K0KVwKBgQC9dvd09JUYMiswhMGr5Pj2WwEZsiJBbWgJ\n"
                           "RFICadgg5Fk70Q/YcOG+yas8XiZ9V3gGjAB24h06Wyaspy8gA+BLD/5ZtxAITHMM\n"
                           "8e3Ko3qM/VacJLsJzFS7gxQ63VQ6sV6J+DFFwqXTbI91hIT1W0vRqeUHfwP9IMAr\n"
                           "HIE6R8HDdwKBgQDINjG+L/MIXwQQXdUdO/Zq6NBNMByTSvyxPZFFmmaQG3ojlQ3W\n"
                           "AYvXXzSnzh7WSD6XfSsCZeJTbZiMtSK93of5+0FZEFs0phiO4ardkQ+1ndrrT8LQ\n"
                           "0cY3H+a/p2xW5ghxtKdqu4dy4X8qlfZvkz2jfppa8dhWOP1xoTdXmQNPswKBgQCz\n"
                           "jTbeI5vYHlNH28geuxQlhAD69RH5p1Fc1t5RYzVrlnvqcCnwGKoXQM+CmkcnqekZ\n"
                           "azxVbdv9Hbz9CkNit8mr2TBWnWIYOzsdHXkY/Ox7COs3dqe6lWYHfiWB05arOMQ7\n"
                           "RHaNgfXc85jQ6hGG5EpqG/PssrZ5ALydHpppPO+n6QKBgC0xt8zRMp9gt1hItSe4\n"
                           "I+LWtCSdOS/SyJSFyb1XdBBPoUVd9Ty8W49YVcowVPgw/FAF5FDzxQu79vV35wVm\n"
                           "ezAZVEC/jmd7sPVqLqjwQvZ/In5UdvrhrUagKrpM3HQo0XwhQvUvSWj18D+7sjeo\n"
                           "9LQkIQIobTOy7tnNN4mncnQp\n"
                           "-----END PRIVATE KEY-----\n";

} // namespace

const char* TestTlsCertificatePem() {
    return CertificatePem;
}

const char* TestTlsKeyPem() {
    return KeyPem;
}

struct TrustTestCertificate::Saved {
    QSslConfiguration before = QSslConfiguration::defaultConfiguration();
};

TrustTestCertificate::TrustTestCertificate() : saved_(std::make_unique<Saved>()) {
    QSslConfiguration c = saved_->before;
    c.addCaCertificate(QSslCertificate(QByteArray(CertificatePem), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(c);
}

TrustTestCertificate::~TrustTestCertificate() {
    QSslConfiguration::setDefaultConfiguration(saved_->before);
}

} // namespace quarvo::test
