/*
 * Formats the local minute and a three-digit number into a recording file name; tm counts years
 * from 1900 and months from 0, hence the two additions.
 */
#include "pc_clients/dorvane/dataAndCtrl/recording/RecordingFileName.h"

#include <cstdio>

std::string RecordingFileName(const std::tm& localTime, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, "%d-%02d-%02d+%02d-%02d+%03d.wav", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, number);
    return name;
}
