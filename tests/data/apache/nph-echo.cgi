#!/bin/sh
# Answers a POST with its own body. A non-parsed-header script writes its whole response head
# itself, so Apache passes the Content-Length through instead of chunking the body.
length=${CONTENT_LENGTH:-0}
printf 'HTTP/1.1 200 OK\r\n'
printf 'Content-Type: application/octet-stream\r\n'
printf 'Content-Length: %s\r\n\r\n' "$length"
if [ "$length" -gt 0 ]; then
    head -c "$length"
fi
