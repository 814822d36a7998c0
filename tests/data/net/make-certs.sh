#!/usr/bin/env bash
# Makes the test-only certificates of the loopback servers (run once; the
# files are kept in the repository): a test CA, a server certificate for
# 127.0.0.1 and localhost signed by it, and a self-signed one it did not sign.
# Valid for 100 years. Never trusted by the program: only the test programs
# hand ca.pem to the HTTP client.
set -euo pipefail
cd "$(dirname "$0")"
days=36500
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days $days \
  -subj "/CN=Varnok test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1"
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days $days \
  -extfile <(printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n')
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days $days \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost"
rm -f server.csr ca.srl
