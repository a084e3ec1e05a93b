#pragma once

#include <iostream>
#include <string>

// Typed console input. Each function prompts on standard output, reads whole
// lines from standard input and asks again until the line is acceptable;
// end of input raises an error.

// Appends one blank unless the text is empty or already ends in white space.
void appendSpace(std::string& prompt);

std::string getLine(const std::string& prompt = "");
void getLine(const std::string& prompt, std::string& out);
void getLine(std::istream& input, std::string& out);

int getInteger(const std::string& prompt = "", const std::string& reprompt = "");
double getReal(const std::string& prompt = "", const std::string& reprompt = "");
double getDouble(const std::string& prompt = "", const std::string& reprompt = "");
char getChar(const std::string& prompt = "", const std::string& reprompt = "");
// An empty line stands for defaultValue.
bool getYesOrNo(const std::string& prompt = "", const std::string& reprompt = "",
                const std::string& defaultValue = "");

int getIntegerBetween(const std::string& prompt, int min, int max);
double getRealBetween(const std::string& prompt, double min, double max);
double getDoubleBetween(const std::string& prompt, double min, double max);
