#!/bin/bash
# Makes a throwaway certificate authority and a code-signing certificate issued by it, for
# the signing tests. Never use them for a release.
#
#   tests/sign/throwaway-ca.sh DIR
#
# DIR/ca.pem         the authority's certificate (what `osslsigncode verify -CAfile` trusts)
# DIR/codesign.p12   the code-signing certificate, its key and the chain, as PKCS#12
# DIR/password       the PKCS#12 password
# DIR/other-ca.pem   a second authority that signed nothing
set -euo pipefail
dir=${1:?usage: throwaway-ca.sh DIR}
mkdir -p "$dir"
cd "$dir"

subject_ca='/C=DE/O=Tonhagen & Sohn Testzertifikate/CN=Tonhagen Test-CA'
subject_leaf='/C=DE/O=Tonhagen & Sohn/CN=Tonhagen & Sohn Codesignatur (Test)'

openssl req -x509 -newkey rsa:2048 -nodes -days 30 -keyout ca.key -out ca.pem -subj "$subject_ca" \
  -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign' 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -keyout other-ca.key -out other-ca.pem \
  -subj '/C=DE/O=Glasora Test/CN=Glasora Test-CA' \
  -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign' 2>/dev/null

openssl req -newkey rsa:2048 -nodes -keyout codesign.key -out codesign.csr -subj "$subject_leaf" 2>/dev/null
cat >codesign.ext <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
EXT
openssl x509 -req -in codesign.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
  -extfile codesign.ext -out codesign.pem 2>/dev/null

(umask 077 && openssl rand -hex 16 >password)
openssl pkcs12 -export -inkey codesign.key -in codesign.pem -certfile ca.pem -out codesign.p12 \
  -passout file:password
rm -f codesign.key codesign.csr ca.key other-ca.key
