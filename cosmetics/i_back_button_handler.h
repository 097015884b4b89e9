// IBackButtonHandler: a screen or popup that wants the Android back press while it is visible.
#pragma once

class IBackButtonHandler {
  public:
    virtual ~IBackButtonHandler() = default;
    // True when the press was consumed; false passes it to the handler registered before.
    virtual bool HandleBackButton() = 0;
};
