// Promises: state names and the process-wide unhandled-exception event.
#include "engine/platform/promise.h"

#include "engine/core/compat.h"
#include "engine/core/log.h"

namespace engine {

// Exceptions caught by Guarded, and rejections reaching a Done without a rejection handler, arrive
// at Invoke, which passes them to the listeners in this one shared list or, when it is empty, logs
// them with the wording from ExceptionText.
PINSTRING_CONSTINIT_VECTOR PromiseHelpers::UnhandledExceptionEvent PromiseHelpers::UnhandledException;

const char* PromiseStateName(PromiseState state) {
    switch (state) {
        case PromiseState::Pending:
            return "Pending";
        case PromiseState::Rejected:
            return "Rejected";
        case PromiseState::Resolved:
            return "Resolved";
    }
    // Reached only by a value outside the three enumerators, such as a cast from 3.
    return "Pending";
}

// Clear and Remove leave nextToken_ alone, so a stale token does not match a later listener.
int PromiseHelpers::UnhandledExceptionEvent::Add(Handler handler) {
    int token = nextToken_++;
    listeners_.emplace_back(token, std::move(handler));
    return token;
}

void PromiseHelpers::UnhandledExceptionEvent::Remove(int token) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == token) {
            listeners_.erase(it);
            return;
        }
    }
}

void PromiseHelpers::UnhandledExceptionEvent::Clear() {
    listeners_.clear();
}

void PromiseHelpers::UnhandledExceptionEvent::Invoke(std::exception_ptr error) {
    if (listeners_.empty()) {
        Log::Error("Unhandled promise exception: " + ExceptionText(error));
        return;
    }
    // A snapshot, so listeners may subscribe or unsubscribe while it runs.
    auto listeners = listeners_;
    // A listener removed during this loop still gets the current exception; one added waits for
    // the next.
    for (auto& [token, listener] : listeners) {
        try {
            // Guarded is noexcept and calls Invoke from its catch block, so an exception escaping
            // here would terminate the process.
            listener(error);
        } catch (...) {
            Log::Error("An unhandled-exception listener threw: " +
                       ExceptionText(std::current_exception()));
        }
    }
}

std::string PromiseHelpers::ExceptionText(std::exception_ptr error) {
    if (!error) return "(no exception)";
    try {
        // An exception_ptr cannot be inspected directly; rethrowing lets the catch clauses sort it
        // by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "(null message)";
    } catch (...) {
        return "(an exception that is not a std::exception)";
    }
}

}  // namespace engine
