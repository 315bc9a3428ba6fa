/*
 * Reads the call history file of a data folder and splits its text into lines of comma-separated
 * fields, with no quoting or escaping.
 */
#include "tests/app/HistoryFile.h"

#include <fstream>
#include <sstream>

std::vector<std::vector<std::string>> HistoryRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // getline drops a final empty field, so "a,b," gives two fields, and an empty line gives a
        // record with no fields.
        for (std::string field; std::getline(cells, field, ',');)
            fields.push_back(field);
        records.push_back(fields);
    }
    return records;
}

std::string HistoryText(const std::string& dataDir)
{
    std::ifstream in(dataDir + "/HistCallStore.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
