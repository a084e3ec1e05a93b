#include "util/regexmatcher.h"

#include "system/error.h"
#include "util/strlib.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <new>
#include <regex>

namespace tolvanelib {

namespace {

// Backtracking steps allowed at one start position (PCRE2's own default).
const uint32_t MATCH_LIMIT = 10000000;
// Memory one match may take for backtracking: the interpreter's frames or the JIT's stack.
const size_t MATCH_MEMORY_LIMIT = size_t{64} * 1024 * 1024;
const size_t JIT_STACK_START = size_t{32} * 1024;

// ECMAScript: '$' only at the very end, "[]" matches nothing and "[^]" anything, \u escapes, a
// back reference to a group that took no part matches the empty text; bytes, never UTF-8.
const uint32_t COMPILE_OPTIONS = PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_ALT_BSUX |
                                 PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP |
                                 PCRE2_NEVER_BACKSLASH_C;
// Letters that an ECMAScript escape gives a meaning; any other escaped letter stands for itself.
const char* const ECMASCRIPT_ESCAPE_LETTERS = "bBdDsSwWfnrtcxu";
const char* const DOT_OUTSIDE_SETS = "[^\\n\\r]";

void appendEscape(std::string& pattern, char escaped) {
    if (escaped == 'v') {
        pattern += "\\x0b";
    } else if (isAsciiLetter(escaped) && !std::strchr(ECMASCRIPT_ESCAPE_LETTERS, escaped)) {
        pattern += escaped;
    } else {
        pattern += '\\';
        pattern += escaped;
    }
}

// Inside a set: the position of the last ']' of a class such as [:alpha:] that starts at i.
size_t posixClassEnd(const std::string& regexp, size_t i) {
    char kind = i + 1 < regexp.size() ? regexp[i + 1] : '\0';
    if (regexp[i] != '[' || (kind != ':' && kind != '.' && kind != '=')) {
        return std::string::npos;
    }
    size_t end = i + 2;
    while (end < regexp.size() && isAsciiLetter(regexp[end])) {
        end++;
    }
    bool closed = regexp.compare(end, 2, std::string{kind, ']'}) == 0;
    return closed ? end + 1 : std::string::npos;
}

// PCRE2 reads parts of an ECMAScript pattern otherwise: its '.' passes a CR (while taking CR as
// a line end would make it skip a start between CR and LF), its \v is every vertical space, and
// escapes such as \h, \z, \Q or \K have meanings of their own. They become what ECMAScript
// means. Inside a set '.' is itself.
std::string toPcrePattern(const std::string& regexp) {
    std::string pattern;
    pattern.reserve(regexp.size());
    bool inSet = false;
    for (size_t i = 0; i < regexp.size(); i++) {
        char ch = regexp[i];
        size_t posixEnd = inSet ? posixClassEnd(regexp, i) : std::string::npos;
        if (ch == '\\' && i + 1 < regexp.size()) {
            appendEscape(pattern, regexp[++i]);
        } else if (posixEnd != std::string::npos) {
            pattern.append(regexp, i, posixEnd + 1 - i);
            i = posixEnd;
        } else if (inSet) {
            inSet = ch != ']';
            pattern += ch;
        } else if (ch == '[') {
            pattern += ch;
            if (i + 1 < regexp.size() && regexp[i + 1] == '^') {
                pattern += regexp[++i];
            }
            // A ']' right at the start closes the set at once.
            inSet = i + 1 == regexp.size() || regexp[i + 1] != ']';
        } else if (ch == '.') {
            pattern += DOT_OUTSIDE_SETS;
        } else {
            pattern += ch;
        }
    }
    return pattern;
}

// The standard engine's error code closest to PCRE2's compile error.
std::regex_constants::error_type syntaxErrorType(int pcreError) {
    switch (pcreError) {
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
    case PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS:
        return std::regex_constants::error_brack;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return std::regex_constants::error_range;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return std::regex_constants::error_badbrace;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return std::regex_constants::error_badrepeat;
    case PCRE2_ERROR_END_BACKSLASH:
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
    case PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS:
    case PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE:
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_BACKSLASH_U_CODE_POINT_TOO_BIG:
        return std::regex_constants::error_escape;
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        return std::regex_constants::error_backref;
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return std::regex_constants::error_ctype;
    case PCRE2_ERROR_POSIX_NO_SUPPORT_COLLATING:
        return std::regex_constants::error_collate;
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_HEAP_FAILED:
    case PCRE2_ERROR_TOO_MANY_CAPTURES:
        return std::regex_constants::error_space;
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        return std::regex_constants::error_complexity;
    default:
        // Everything else is a misplaced or malformed group: (, ), (? and the like.
        return std::regex_constants::error_paren;
    }
}

} // namespace

struct RegexMatcher::Engine {
    pcre2_compile_context* compileContext = nullptr;
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    ~Engine() {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(matchContext);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
        pcre2_compile_context_free(compileContext);
    }

    // The JIT matches the same way, much faster; where it is not available the interpreter runs.
    void compileToMachineCode() {
        if (pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
            return;
        }
        jitStack = pcre2_jit_stack_create(JIT_STACK_START, MATCH_MEMORY_LIMIT, nullptr);
        pcre2_jit_stack_assign(matchContext, nullptr, jitStack);
    }
};

RegexMatcher::RegexMatcher(const std::string& regexp, std::string caller)
    : engine(new Engine), function(std::move(caller)) {
    engine->compileContext = pcre2_compile_context_create(nullptr);
    if (engine->compileContext == nullptr) {
        throw std::bad_alloc();
    }
    pcre2_set_newline(engine->compileContext, PCRE2_NEWLINE_LF);
    std::string pattern = toPcrePattern(regexp);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    engine->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 COMPILE_OPTIONS, &errorCode, &errorOffset, engine->compileContext);
    if (engine->code == nullptr) {
        throw std::regex_error(syntaxErrorType(errorCode));
    }
    engine->matchData = pcre2_match_data_create_from_pattern(engine->code, nullptr);
    engine->matchContext = pcre2_match_context_create(nullptr);
    if (engine->matchData == nullptr || engine->matchContext == nullptr) {
        throw std::bad_alloc();
    }
    pcre2_set_match_limit(engine->matchContext, MATCH_LIMIT);
    pcre2_set_heap_limit(engine->matchContext, MATCH_MEMORY_LIMIT / 1024);
    engine->compileToMachineCode();
}

RegexMatcher::~RegexMatcher() = default;

bool RegexMatcher::find(const std::string& text, size_t start, bool notEmptyAtStart) {
    int result = pcre2_match(engine->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             start, notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, engine->matchData,
                             engine->matchContext);
    if (result >= 0) {
        return true;
    }
    switch (result) {
    case PCRE2_ERROR_NOMATCH:
        return false;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        error(function + ": regular expression too complex for this text");
    default: {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(result, message, sizeof message);
        error(function + ": " + reinterpret_cast<const char*>(message));
    }
    }
}

int RegexMatcher::groupCount() const {
    return static_cast<int>(pcre2_get_ovector_count(engine->matchData));
}

bool RegexMatcher::isMatched(int group) const {
    return start(group) != PCRE2_UNSET;
}

size_t RegexMatcher::start(int group) const {
    return pcre2_get_ovector_pointer(engine->matchData)[2 * static_cast<size_t>(group)];
}

size_t RegexMatcher::end(int group) const {
    return pcre2_get_ovector_pointer(engine->matchData)[2 * group + 1];
}

} // namespace tolvanelib
