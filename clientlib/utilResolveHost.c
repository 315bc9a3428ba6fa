/* Host-name lookup through getaddrinfo, which, unlike gethostbyname, is safe to call from
 * several threads at once (the presence and GUI threads both resolve names). */
#include "clientlib/utilStr.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>

int utilResolveHost(const char *hostName, uint32_t *address)
{
    if (hostName == NULL || address == NULL || hostName[0] == '\0')
        return -1;

    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *found = NULL;
    if (getaddrinfo(hostName, NULL, &hints, &found) == 0 && found != NULL) {
        const struct sockaddr_in *first = (const struct sockaddr_in *)(const void *)found->ai_addr;
        *address = first->sin_addr.s_addr;
        freeaddrinfo(found);
        return 0;
    }
    if (found != NULL)
        freeaddrinfo(found);

    /* The dotted-decimal reading; inet_aton also accepts 255.255.255.255. */
    struct in_addr dotted;
    if (inet_aton(hostName, &dotted) != 0) {
        *address = dotted.s_addr;
        return 0;
    }
    return -1;
}
