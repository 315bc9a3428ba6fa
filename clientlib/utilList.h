/*
 * Intrusive doubly linked list. A record joins a list by having a UtilListNode as its
 * first member; the list links records but never allocates or frees them.
 *
 * No locking: a list and its nodes belong to one thread at a time, chosen by the owner.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct UtilListNode {
    struct UtilListNode *next;
    struct UtilListNode *prev;
} UtilListNode;

typedef struct UtilList {
    UtilListNode *head;
    UtilListNode *tail;
    int count;
} UtilList;

/* Node arguments and results are records whose first member is a UtilListNode. */
void utilLstInit(UtilList *list);
/* Links node after `after`, or at the head when after is null. */
int utilLstInsertAfter(UtilList *list, void *after, void *node);
int utilLstAppend(UtilList *list, void *node);
/* Unlinks node, which must be in the list. */
int utilLstRemove(UtilList *list, void *node);
/* Unlinks and returns the head; null for an empty list. */
void *utilLstPopFront(UtilList *list);
void *utilLstFirst(const UtilList *list);
void *utilLstNext(const void *node);
int utilLstCount(const UtilList *list);
/* The n-th node counted from 1, walking from the nearer end; null when n is out of range. */
void *utilLstNth(const UtilList *list, int n);
/* 1 when the links, the ends and the count agree; 0 otherwise and for a null list. */
int utilLstCheck(const UtilList *list);

#ifdef __cplusplus
}
#endif
