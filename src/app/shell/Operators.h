#pragma once

// Operators of the firm (FUSERS) and the guard passwords of the program (FPWDSET); how their
// passwords are kept is in PasswordHash.h. Passwords are compared as typed and normalised: upper
// case, and for the login dialog and the operator card trimmed of blanks.

#include "app/data/PasswordHash.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// What the login dialog and the operator card compare: trimmed, upper case.
QString NormaliseLoginText(const QString& typed);

// ---- guard passwords (FPWDSET) ----

// The supervisor password of maintenance commands, and the firm's password.
inline const QString GuardSupervisor = QStringLiteral("SUPERVISORE");
inline const QString GuardFirm = QStringLiteral("DITTA");

// True when the answer (upper-cased here, not trimmed) matches the guard password `name`.
// A missing row or an unreadable table matches nothing.
bool GuardPasswordMatches(DataModule& dm, const QString& name, const QString& answer);
// Whether the guard password `name` has been set (the supervisor's has no start value).
bool GuardPasswordIsSet(DataModule& dm, const QString& name);
// What the supervisor's prompts say while the supervisor password is not set.
inline const QString SupervisorPasswordUnset = QStringLiteral(
    "Password supervisore non impostata.\r\nImpostarla da Sistema > Password supervisore/ditta.");
// The supervisor prompt: the firm's password or the supervisor password.
bool SupervisorOrFirmPasswordMatches(DataModule& dm, const QString& answer);
// Sets a guard password (upper-cased); error text, empty on success. An empty password is
// refused ("Password richiesta").
[[nodiscard]] QString SetGuardPassword(DataModule& dm, const QString& name, const QString& password);

// ---- operators (FUSERS) ----

struct OperatorData {
    QString code;
    QString surname;
    QString name;
    QString password;
    bool supervisor = false;
};

class Operators {
public:
    // True when FUSERS has the operator `code` with that password.
    static bool CheckUserPassword(DataModule& dm, const QString& code, const QString& password);
    // The code of the first operator (by code) whose password it is; nullopt when none, and when
    // FUSERS cannot be read (that failure shown).
    static std::optional<QString> FindUserByPassword(DataModule& dm, const QString& password);
    // The operator's first name; empty when there is no such operator.
    static QString GetUserName(DataModule& dm, const QString& code);

    // Code, surname and name of one operator (never the password); false when missing or unreadable.
    static bool Read(DataModule& dm, const QString& code, OperatorData& op);
    // Rows in FUSERS. Throws db::DbError.
    static int Count(DataModule& dm);
    static bool IsSupervisor(DataModule& dm, const QString& code);

    enum class SupervisorCheck { NotFound, NotSupervisor, Supervisor };
    static SupervisorCheck CheckSupervisor(DataModule& dm, const QString& code, const QString& password);

    // True when another operator than `exceptCode` already has this password.
    static bool PasswordInUse(DataModule& dm, const QString& password, const QString& exceptCode = QString());

    // Inserts the operator (texts normalised, dates 1 January 1900). Error text, empty on
    // success: a password that another operator has, or the database message.
    [[nodiscard]] static QString AddOperator(DataModule& dm, const OperatorData& op);
    // Replaces the password of `code`. Error text, empty on success.
    [[nodiscard]] static QString ChangePassword(DataModule& dm, const QString& code, const QString& password);

    enum class DeleteRule { Delete, AskSupervisorAlone, RefuseSupervisorWithOthers };
    static DeleteRule DeleteRuleFor(DataModule& dm, const QString& code);
    // Deletes the operator: empty, or "Errore in cancellazione Operatore:" + the error.
    [[nodiscard]] static QString DeleteOperator(DataModule& dm, const QString& code);

    // Turns every password still kept in clear into a hash; error text, empty on success.
    [[nodiscard]] static QString HashClearPasswords(DataModule& dm);
};

// ---- input checks of the login dialog and the operator card ----

// Object names of the boxes a check sends the focus to.
inline const QString FieldOperator = QStringLiteral("EdOperatore");
inline const QString FieldPassword = QStringLiteral("EdPassword");
inline const QString FieldConfirm = QStringLiteral("EdConferma");
inline const QString FieldSurname = QStringLiteral("EdCognome");
inline const QString FieldName = QStringLiteral("EdNome");

struct LoginOutcome {
    enum class Kind { StayOpen, Accept, Reject };
    using enum Kind;
    Kind kind = StayOpen;
    QString message; // to show; empty for none
    QString focus;   // box to focus when the dialog stays open
};
// The confirm of the login dialog on the texts as typed.
LoginOutcome EvaluateLogin(DataModule& dm, const QString& code, const QString& password,
                           const QString& confirm);

struct CardCheck {
    QString message; // empty: the card may be saved
    QString focus;
};
// The required fields of the operator card, in order; `changingPassword` skips code and names.
CardCheck CheckOperatorCard(const OperatorData& op, const QString& confirm, bool changingPassword = false);

} // namespace quarvo
