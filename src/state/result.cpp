/*
 * Turns an errno value into a Failure whose reason is std::strerror's wording.
 */
#include "state/result.h"

#include <cstring>

Failure systemFailure(std::string subject, int error) { return {std::move(subject), std::strerror(error)}; }
