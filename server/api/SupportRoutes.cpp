// Support: the tickets players send from the game's support form.
#include "server/api/Routes.h"
#include "server/api/Validation.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

Outcome<SyncResponseDTO> SupportTicket(ApiContext& context, const SupportDTO& body, const Caller& caller) {
    if (!IsValidText(body.email, 254) || !IsValidText(body.gameID, 64))
        return Refuse(400, "invalid e-mail or game");
    if (body.content.empty() || !IsValidText(body.content, 16 * 1024)) return Refuse(400, "invalid content");
    // Anyone may write without an account: a rate and a quota of stored text per address keep
    // the table from being filled.
    const double bytes = static_cast<double>(body.email.size() + body.content.size() + body.gameID.size());
    if (!context.supportTickets.Allow(caller.address)) return Refuse(429, "too many tickets from here");
    if (!context.supportBytes.Allow(caller.address, bytes))
        return Refuse(429, "the tickets from here have reached today's size limit");
    context.store.SaveSupportTicket({body.email, body.content, body.gameID, UnixNow()});
    SyncResponseDTO answer;
    answer.success = true;
    answer.data = "ticket received";
    return answer;
}

}  // namespace

void AddSupportRoutes(Routes& routes) {
    routes.Handle<endpoints::kSupportTicket>(Work::Blocking, SupportTicket);
}

}  // namespace server
