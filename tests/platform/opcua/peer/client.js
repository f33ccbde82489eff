// The independent client of the OPC UA server tests: runs one scenario against the URL and
// prints one line "RESULT <json>" with what it saw. Usage:
//   node client.js <opc.tcp://host:port> <scenario> [json options]
"use strict";
const ua = require("node-opcua-client");

const url = process.argv[2];
const scenario = process.argv[3];
const options = process.argv[4] ? JSON.parse(process.argv[4]) : {};

function code(status) {
    return status && typeof status.value === "number" ? status.value >>> 0 : null;
}

function newClient(extra) {
    return ua.OPCUAClient.create(Object.assign({
        applicationName: "peer",
        endpointMustExist: false,
        securityMode: ua.MessageSecurityMode.None,
        securityPolicy: ua.SecurityPolicy.None,
        connectionStrategy: { maxRetry: 0, initialDelay: 100, maxDelay: 200 },
        requestedSessionTimeout: 60000,
        keepSessionAlive: false,
    }, extra || {}));
}

function identity(user) {
    if (!user)
        return undefined;
    return { type: ua.UserTokenType.UserName, userName: user.name, password: user.password };
}

async function withSession(fn, user, clientOptions) {
    const client = newClient(clientOptions);
    await client.connect(url);
    let session;
    try {
        session = await client.createSession(identity(user));
        return await fn(session, client);
    } finally {
        if (session)
            await session.close().catch(() => {});
        await client.disconnect();
    }
}

async function read(session, nodeId, attributeId) {
    const dv = await session.read({ nodeId, attributeId: attributeId || ua.AttributeIds.Value });
    const value = dv.value ? dv.value.value : null;
    return {
        status: code(dv.statusCode),
        type: dv.value ? dv.value.dataType : 0,
        value: value && value.toString && typeof value === "object" && !Array.isArray(value) ? value.toString() : value,
        raw: value,
        sourceTimestamp: dv.sourceTimestamp ? dv.sourceTimestamp.getTime() : null,
        serverTimestamp: dv.serverTimestamp ? dv.serverTimestamp.getTime() : null,
    };
}

async function transact(session, request) {
    try {
        const response = await new Promise((resolve, reject) =>
            session.performMessageTransaction(request, (err, r) => (err ? reject(err) : resolve(r))));
        return { status: code(response.responseHeader.serviceResult), response };
    } catch (err) {
        const m = /(0x[0-9a-fA-F]{8})/.exec(String(err && err.message));
        const fromResponse = err && err.response && err.response.responseHeader;
        return { status: fromResponse ? code(fromResponse.serviceResult) : m ? parseInt(m[1], 16) : -1, error: String(err) };
    }
}

const scenarios = {
    async endpoints() {
        const client = newClient();
        await client.connect(url);
        const endpoints = await client.getEndpoints();
        const servers = await client.findServers();
        await client.disconnect();
        return {
            endpoints: endpoints.map((e) => ({
                url: e.endpointUrl,
                mode: e.securityMode,
                policy: e.securityPolicyUri,
                tokens: e.userIdentityTokens.map((t) => t.tokenType),
            })),
            servers: servers.map((s) => ({ name: s.applicationName.text, uri: s.applicationUri })),
        };
    },

    async basics() {
        return withSession(async (session) => {
            const ns = await read(session, "ns=0;i=2255");
            const state = await read(session, "ns=0;i=2259");
            const manufacturer = await read(session, "ns=0;i=2263");
            const status = await read(session, "ns=0;i=2256");
            const v = options.variable;
            const attrs = {};
            for (const [name, id] of Object.entries({
                dataType: ua.AttributeIds.DataType, valueRank: ua.AttributeIds.ValueRank,
                accessLevel: ua.AttributeIds.AccessLevel, userAccessLevel: ua.AttributeIds.UserAccessLevel,
                displayName: ua.AttributeIds.DisplayName, browseName: ua.AttributeIds.BrowseName,
                nodeClass: ua.AttributeIds.NodeClass })) {
                const r = await read(session, v, id);
                attrs[name] = r.raw && r.raw.locale !== undefined ? { locale: r.raw.locale, text: r.raw.text }
                            : r.raw && r.raw.namespaceIndex !== undefined && r.raw.name !== undefined ? { ns: r.raw.namespaceIndex, name: r.raw.name }
                            : r.value;
            }
            const folder = await read(session, options.folder, ua.AttributeIds.DisplayName);
            const unknown = await read(session, "ns=1;s=no-such-node");
            const all = await session.read([1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20].map(
                (a) => ({ nodeId: v, attributeId: a })));
            return {
                namespaces: ns.raw,
                state: state.raw,
                manufacturer: manufacturer.raw,
                serverStatus: { state: status.raw && status.raw.state, manufacturer: status.raw && status.raw.buildInfo && status.raw.buildInfo.manufacturerName },
                attrs,
                folderDisplayName: { locale: folder.raw.locale, text: folder.raw.text },
                unknown: unknown.status,
                allAttributes: all.map((d) => code(d.statusCode)),
            };
        });
    },

    async session() {
        try {
            return await withSession(async (session) => {
                const r = await read(session, "ns=0;i=2259");
                return { status: 0, state: r.raw };
            }, options.user);
        } catch (err) {
            const m = /(0x[0-9a-fA-F]{8})|BadUserAccessDenied|BadIdentityTokenRejected|BadIdentityTokenInvalid/.exec(String(err));
            const named = { BadUserAccessDenied: 0x801f0000, BadIdentityTokenRejected: 0x80210000, BadIdentityTokenInvalid: 0x80200000 };
            return { status: m ? (m[1] ? parseInt(m[1], 16) : named[m[0]]) : -1, error: String(err) };
        }
    },

    async write() {
        return withSession(async (session) => {
            const out = [];
            for (const w of options.writes) {
                const status = await session.write({
                    nodeId: w.node, attributeId: ua.AttributeIds.Value,
                    value: { value: { dataType: ua.DataType[w.type], value: w.value } },
                });
                const after = await read(session, w.node);
                out.push({ status: code(status), after: after.raw });
            }
            return { writes: out };
        });
    },

    async scale() {
        return withSession(async (session) => {
            // The per-node limit is the session's: ask through a raw request.
            const request = new ua.BrowseRequest({
                requestedMaxReferencesPerNode: options.perNode,
                nodesToBrowse: [{ nodeId: options.folder, browseDirection: ua.BrowseDirection.Forward,
                    referenceTypeId: "ns=0;i=33", includeSubtypes: true, nodeClassMask: 0, resultMask: 63 }],
            });
            const browsed = await transact(session, request);
            const ids = new Set();
            let result = browsed.response.results[0];
            const firstCount = result.references.length;
            const hadPoint = !!result.continuationPoint;
            let point = result.continuationPoint;
            let lastPoint = null;
            let calls = 0;
            for (const r of result.references) ids.add(r.nodeId.toString());
            while (point && calls < 100) {
                lastPoint = point;
                const next = await transact(session, new ua.BrowseNextRequest({ releaseContinuationPoints: false, continuationPoints: [point] }));
                result = next.response.results[0];
                for (const r of result.references) ids.add(r.nodeId.toString());
                point = result.continuationPoint;
                calls++;
            }
            const released = await transact(session, new ua.BrowseNextRequest({ releaseContinuationPoints: false, continuationPoints: [lastPoint] }));
            const nodes = [];
            for (let i = 0; i < options.readCount; i++) nodes.push({ nodeId: `ns=1;s=v${i}`, attributeId: ua.AttributeIds.Value });
            const values = await session.read(nodes);
            const path = await session.translateBrowsePath(ua.makeBrowsePath("ns=0;i=85", "/1:F/1:v17"));
            return {
                firstCount, hadPoint, calls, distinct: ids.size,
                releasedStatus: code(released.response && released.response.results[0].statusCode),
                readGood: values.filter((d) => code(d.statusCode) === 0).length,
                readValues: values.slice(0, 5).map((d) => d.value.value),
                readMatches: values.every((d, i) => d.value.value === i * 0.5),
                path: { status: code(path.statusCode), target: path.targets && path.targets.length ? path.targets[0].targetId.toString() : null },
            };
        });
    },

    async readloop() {
        // Reads every 100 ms for the given time over a channel with the given lifetime.
        return withSession(async (session) => {
            const end = Date.now() + options.ms;
            let good = 0, bad = 0;
            while (Date.now() < end) {
                const r = await read(session, "ns=0;i=2259");
                if (r.status === 0) good++; else bad++;
                await new Promise((res) => setTimeout(res, 100));
            }
            return { good, bad };
        }, undefined, { defaultSecureTokenLifetime: options.lifetime });
    },

    async subscribe() {
        return withSession(async (session) => {
            const created = await transact(session, new ua.CreateSubscriptionRequest({
                requestedPublishingInterval: options.publishing, requestedLifetimeCount: 600,
                requestedMaxKeepAliveCount: 10, maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0 }));
            const subscriptionId = created.response.subscriptionId;
            const items = await transact(session, new ua.CreateMonitoredItemsRequest({
                subscriptionId, timestampsToReturn: ua.TimestampsToReturn.Both,
                itemsToCreate: [{ itemToMonitor: { nodeId: options.node, attributeId: ua.AttributeIds.Value },
                    monitoringMode: 2, requestedParameters: { clientHandle: 7, samplingInterval: options.sampling, queueSize: 1, discardOldest: true } }] }));
            const events = [];
            const acks = [];
            let last = null;
            const publishOnce = async () => {
                const r = await transact(session, new ua.PublishRequest({ subscriptionAcknowledgements: acks.splice(0) }));
                if (r.status !== 0) return r.status;
                const msg = r.response.notificationMessage;
                const data = (msg.notificationData || []).filter((n) => n && n.monitoredItems);
                const notes = [];
                for (const d of data) for (const m of d.monitoredItems) notes.push({
                    handle: m.clientHandle, value: m.value.value ? m.value.value.value : null,
                    status: code(m.value.statusCode),
                    source: m.value.sourceTimestamp ? m.value.sourceTimestamp.getTime() : null,
                    server: m.value.serverTimestamp ? m.value.serverTimestamp.getTime() : null });
                if (data.length) { acks.push({ subscriptionId, sequenceNumber: msg.sequenceNumber }); last = msg.sequenceNumber; }
                events.push({ seq: msg.sequenceNumber, keepAlive: data.length === 0, notes, at: Date.now() });
                return 0;
            };
            // Tell the test what to do next through stdout, then follow its phases.
            const phases = {};
            const readline = require("readline").createInterface({ input: process.stdin });
            const lines = [];
            let waiting = null;
            readline.on("line", (l) => { if (waiting) { const w = waiting; waiting = null; w(l); } else lines.push(l); });
            const nextLine = () => lines.length ? Promise.resolve(lines.shift()) : new Promise((res) => { waiting = res; });
            process.stdout.write(`READY ${JSON.stringify({ subscriptionId, revisedPublishing: created.response.revisedPublishingInterval,
                revisedSampling: items.response.results[0].revisedSamplingInterval, itemStatus: code(items.response.results[0].statusCode) })}\n`);
            for (;;) {
                const command = await nextLine();
                if (command === "done") break;
                const [name, msText] = command.split(" ");
                const until = Date.now() + Number(msText);
                const start = events.length;
                while (Date.now() < until) await publishOnce();
                phases[name] = events.slice(start);
                process.stdout.write(`PHASE ${name}\n`);
            }
            readline.close();
            const republished = await transact(session, new ua.RepublishRequest({ subscriptionId, retransmitSequenceNumber: last || 1 }));
            await publishOnce(); // sends the last acknowledgement
            const again = await transact(session, new ua.RepublishRequest({ subscriptionId, retransmitSequenceNumber: last || 1 }));
            return { phases, republishAcked: again.status, republishFirst: republished.status };
        });
    },

    async inspect() {
        // Reads values (with type and source time), follows a browse path of namespace-1
        // names from Root, reads a node's description, then writes values and reads them back.
        return withSession(async (session) => {
            const reads = [];
            for (const node of options.reads || []) reads.push(await read(session, node));
            let path = null;
            if (options.path) {
                const r = await session.translateBrowsePath(ua.makeBrowsePath("ns=0;i=84",
                    options.path.map((n) => "/1:" + n).join("")));
                path = { status: code(r.statusCode), target: r.targets && r.targets.length ? r.targets[0].targetId.toString() : null };
            }
            let description = null;
            if (options.describe) {
                const d = await read(session, options.describe, ua.AttributeIds.Description);
                description = d.raw ? d.raw.text : null;
            }
            const writes = [];
            for (const w of options.writes || []) {
                const status = await session.write({
                    nodeId: w.node, attributeId: ua.AttributeIds.Value,
                    value: { value: { dataType: ua.DataType[w.type], value: w.value } },
                });
                const after = await read(session, w.node);
                writes.push({ status: code(status), after: after.raw });
            }
            return { reads, path, description, writes };
        });
    },

    async transfer() {
        // Session A (options.from) makes a subscription; session B (options.to) takes it.
        const clientA = newClient();
        const clientB = newClient();
        await clientA.connect(url);
        await clientB.connect(url);
        const a = await clientA.createSession(identity(options.from));
        const b = await clientB.createSession(identity(options.to));
        try {
            const created = await transact(a, new ua.CreateSubscriptionRequest({
                requestedPublishingInterval: 100, requestedLifetimeCount: 600, requestedMaxKeepAliveCount: 10,
                maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0 }));
            const r = await transact(b, new ua.TransferSubscriptionsRequest({
                subscriptionIds: [created.response.subscriptionId], sendInitialValues: false }));
            return { service: r.status, result: r.response ? code(r.response.results[0].statusCode) : null };
        } finally {
            await a.close().catch(() => {});
            await b.close().catch(() => {});
            await clientA.disconnect();
            await clientB.disconnect();
        }
    },

    async snapshot() {
        // Every variable of namespace 1 under Objects, browsed down the hierarchy: its value
        // and source time.
        return withSession(async (session) => {
            const variables = {};
            const seen = new Set();
            const queue = [ua.resolveNodeId("ns=0;i=85")];
            while (queue.length) {
                const node = queue.shift();
                const r = await session.browse({ nodeId: node, browseDirection: ua.BrowseDirection.Forward,
                    referenceTypeId: "HierarchicalReferences", includeSubtypes: true, resultMask: 63 });
                for (const ref of r.references || []) {
                    const id = ref.nodeId.toString();
                    if (ref.nodeId.namespace !== 1 || seen.has(id))
                        continue;
                    seen.add(id);
                    if (ref.nodeClass === ua.NodeClass.Variable) {
                        const v = await read(session, id);
                        variables[id] = { value: v.raw, status: v.status, source: v.sourceTimestamp };
                    }
                    queue.push(ref.nodeId);
                }
            }
            return { variables };
        });
    },
};

(async () => {
    try {
        const result = await scenarios[scenario]();
        process.stdout.write(`RESULT ${JSON.stringify(result)}\n`);
        process.exit(0);
    } catch (err) {
        process.stdout.write(`RESULT ${JSON.stringify({ error: String(err && err.stack || err) })}\n`);
        process.exit(1);
    }
})();
