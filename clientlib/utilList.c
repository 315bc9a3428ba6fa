/* Intrusive doubly linked list. */
#include "clientlib/utilList.h"

#include <stddef.h>

/* Keeps the head, tail and count of a list whose links live inside the caller's records. Insertion
   and removal patch the neighbours' links, and update the list's ends where a neighbour is null.
   Append and pop-front are built on insert-after and remove. The indexed lookup walks from
   whichever end is nearer, and the check walks forward to confirm that the links, the ends and the
   count agree. */
void utilLstInit(UtilList *list)
{
    if (list == NULL)
        return;
    list->head = NULL;
    list->tail = NULL;
    list->count = 0;
}

int utilLstInsertAfter(UtilList *list, void *after, void *node)
{
    if (list == NULL || node == NULL)
        return -1;
    UtilListNode *n = node;
    UtilListNode *a = after;
    n->prev = a;
    /* With no predecessor the node goes in front of the current head; its successor, if any, then
       points back to it, otherwise the node becomes the tail. */
    n->next = a != NULL ? a->next : list->head;
    if (n->next != NULL)
        n->next->prev = n;
    else
        list->tail = n;
    if (a != NULL)
        a->next = n;
    else
        list->head = n;
    ++list->count;
    return 0;
}

int utilLstAppend(UtilList *list, void *node)
{
    if (list == NULL)
        return -1;
    return utilLstInsertAfter(list, list->tail, node);
}

int utilLstRemove(UtilList *list, void *node)
{
    if (list == NULL || node == NULL || list->count <= 0)
        return -1;
    UtilListNode *n = node;
    if (n->prev != NULL)
        n->prev->next = n->next;
    else
        list->head = n->next;
    if (n->next != NULL)
        n->next->prev = n->prev;
    else
        list->tail = n->prev;
    /* The unlinked node's pointers are cleared, so utilLstNext on a removed node returns null. */
    n->next = NULL;
    n->prev = NULL;
    --list->count;
    return 0;
}

void *utilLstPopFront(UtilList *list)
{
    if (list == NULL || list->head == NULL)
        return NULL;
    UtilListNode *first = list->head;
    utilLstRemove(list, first);
    return first;
}

void *utilLstFirst(const UtilList *list) { return list != NULL ? list->head : NULL; }

void *utilLstNext(const void *node) { return node != NULL ? ((const UtilListNode *)node)->next : NULL; }

int utilLstCount(const UtilList *list) { return list != NULL ? list->count : 0; }

void *utilLstNth(const UtilList *list, int n)
{
    if (list == NULL || n < 1 || n > list->count)
        return NULL;
    UtilListNode *node;
    /* Compares n - 1 steps from the head with count - n steps from the tail; e.g. count 10 and n 7
       give 6 against 3, so the walk starts at the tail and steps back 3 times. */
    if (n - 1 < list->count - n) {
        node = list->head;
        for (int k = 1; k < n; ++k)
            node = node->next;
    } else {
        node = list->tail;
        for (int k = list->count; k > n; --k)
            node = node->prev;
    }
    return node;
}

int utilLstCheck(const UtilList *list)
{
    if (list == NULL || list->count < 0)
        return 0;
    const UtilListNode *previous = NULL;
    const UtilListNode *node = list->head;
    int seen = 0;
    /* Each node's back link must name the node before it, so the backward walk (which
     * utilLstNth may take) meets the same nodes. The walk is bounded by the count, so a
     * corrupted ring cannot loop forever. */
    while (node != NULL && seen < list->count) {
        if (node->prev != previous)
            return 0;
        previous = node;
        node = node->next;
        ++seen;
    }
    return node == NULL && seen == list->count && list->tail == previous;
}
