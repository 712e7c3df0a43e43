<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>Karvel: a small to-do list with timed reminders.</source>
        <translation>Karvel：带定时提醒的小巧待办事项列表。</translation>
    </message>
    <message>
        <source>Start rolled up to the bar (the first argument, in any letter case).</source>
        <translation>启动时收起到标题栏（第一个参数，不区分大小写）。</translation>
    </message>
    <message>
        <source>
Files:
  The tasks live in $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  the settings in $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Portable mode: when default.xml, karvel.ini or a file named &quot;portable&quot;
  stands beside the executable, both files live beside the executable.
  The help page, the export template and the chime are read beside the
  executable, then from &lt;prefix&gt;/share/karvel; a Templet.htm of your own in
  the data folder wins.

This copy%1:
  tasks:    %2
  settings: %3
</source>
        <translation>
文件：
  任务保存在 $XDG_DATA_HOME/karvel/default.xml（~/.local/share/karvel），
  设置保存在 $XDG_CONFIG_HOME/karvel/karvel.ini（~/.config/karvel）。
  便携模式：当可执行文件旁有 default.xml、karvel.ini 或名为“portable”的文件时，
  这两个文件都保存在可执行文件旁。
  帮助页面、导出模板和提示音先在可执行文件旁查找，
  然后在 &lt;prefix&gt;/share/karvel 中查找；数据文件夹中您自己的 Templet.htm 优先。

此副本%1：
  任务：%2
  设置：%3
</translation>
    </message>
    <message>
        <source> (portable)</source>
        <translation>（便携）</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Karvel cannot start: %1. Remove it, or start Karvel with XDG_RUNTIME_DIR set to a folder of your own.</source>
        <translation>Karvel 无法启动：%1。请删除它，或将 XDG_RUNTIME_DIR 设为您自己的文件夹后再启动 Karvel。</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>文件夹 %1 属于其他用户</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>文件夹 %1 对其他用户开放</translation>
    </message>
    <message>
        <source>%1 is not a plain file</source>
        <translation>%1 不是普通文件</translation>
    </message>
    <message>
        <source>the lock file %1 belongs to another user</source>
        <translation>锁文件 %1 属于其他用户</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 不是文件夹</translation>
    </message>
</context>
<context>
    <name>Msg</name>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>确定要退出吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the item?</source>
        <translation>确定要删除此任务吗？</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>新建任务</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>任务</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source>Title can not be blank</source>
        <translation>标题不能为空</translation>
    </message>
    <message>
        <source>Reminder time must be in the future</source>
        <translation>提醒时间必须晚于现在</translation>
    </message>
    <message>
        <source>You have some thing to do!</source>
        <translation>您有待办的事情！</translation>
    </message>
    <message>
        <source>Templet for export can not be found! Please reinstall Karvel.</source>
        <translation>找不到导出模板！请重新安装 Karvel。</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>No browser could be started to open %1.</source>
        <translation>无法启动浏览器来打开 %1。</translation>
    </message>
</context>
<context>
    <name>PictureButton</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
<context>
    <name>RunKarvel</name>
    <message>
        <source>Karvel needs a graphical session (no display found).</source>
        <translation>Karvel 需要图形会话（未找到显示器）。</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation>服务器不接受该用户名或密码。</translation>
    </message>
    <message>
        <source>The server refused access (403).</source>
        <translation>服务器拒绝访问 (403)。</translation>
    </message>
    <message>
        <source>The address was not found on the server (404).</source>
        <translation>服务器上找不到该地址 (404)。</translation>
    </message>
    <message>
        <source>The server has no room left (507).</source>
        <translation>服务器空间已满 (507)。</translation>
    </message>
    <message>
        <source>The server had an error (%1).</source>
        <translation>服务器出错 (%1)。</translation>
    </message>
    <message>
        <source>The server answered with an unexpected status (%1).</source>
        <translation>服务器返回了意外的状态 (%1)。</translation>
    </message>
    <message>
        <source>Could not reach the server.</source>
        <translation>无法连接服务器。</translation>
    </message>
    <message>
        <source>The connection broke off before the server&apos;s answer was complete.</source>
        <translation>服务器的回复尚未完整，连接就已中断。</translation>
    </message>
    <message>
        <source>The server took too long to answer.</source>
        <translation>服务器响应超时。</translation>
    </message>
    <message>
        <source>The server&apos;s answer was too large.</source>
        <translation>服务器的响应过大。</translation>
    </message>
    <message>
        <source>Plain http is only used for this computer; use an https address.</source>
        <translation>明文 http 仅用于本机；请使用 https 地址。</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted.</source>
        <translation>服务器证书未被接受。</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>已取消。</translation>
    </message>
    <message>
        <source>The server address is not an http or https address.</source>
        <translation>服务器地址不是 http 或 https 地址。</translation>
    </message>
    <message>
        <source>The sync is not installed: no %1 beside Karvel or in %2.</source>
        <translation>未安装同步功能：Karvel 旁或 %2 中没有 %1。</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1</source>
        <translation>无法加载同步功能：%1</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1 lacks its entry points.</source>
        <translation>无法加载同步功能：%1 缺少入口点。</translation>
    </message>
    <message>
        <source>The sync was updated to version %1: restart Karvel to use it.</source>
        <translation>同步功能已更新到版本 %1：请重新启动 Karvel 以使用。</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 秒</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 分钟</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>Sync is off.</source>
        <translation>同步已关闭。</translation>
    </message>
    <message>
        <source>Reading the password…</source>
        <translation>正在读取密码…</translation>
    </message>
    <message>
        <source>Enter the password on the Sync page.</source>
        <translation>请在“同步”页面输入密码。</translation>
    </message>
    <message>
        <source>Sending %1 of %2 changes…</source>
        <translation>正在发送第 %1 项更改，共 %2 项…</translation>
    </message>
    <message>
        <source>Last sync: %1.</source>
        <translation>上次同步：%1。</translation>
    </message>
    <message>
        <source>Check the user name and password, then press Sync now.</source>
        <translation>请检查用户名和密码，然后点击“立即同步”。</translation>
    </message>
    <message>
        <source>Next try in %1.</source>
        <translation>%1后重试。</translation>
    </message>
    <message>
        <source>Sync cancelled.</source>
        <translation>同步已取消。</translation>
    </message>
    <message>
        <source>The sync state could not be read and was started afresh.</source>
        <translation>无法读取同步状态，已重新开始。</translation>
    </message>
    <message>
        <source>This server has several task lists: choose one.</source>
        <translation>此服务器有多个任务列表：请选择一个。</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read.</source>
        <translation>无法读取服务器的响应。</translation>
    </message>
    <message>
        <source>The chosen address is not a task list.</source>
        <translation>所选地址不是任务列表。</translation>
    </message>
    <message>
        <source>No task list was found at this address.</source>
        <translation>此地址下没有任务列表。</translation>
    </message>
    <message>
        <source>The task lists are on another server: enter its address.</source>
        <translation>任务列表位于另一台服务器上：请输入其地址。</translation>
    </message>
    <message>
        <source>Put the user name and password in their own fields.</source>
        <translation>请将用户名和密码分别填入各自的字段。</translation>
    </message>
    <message>
        <source>1 task on the server could not be read: %1: %2</source>
        <translation>服务器上有 1 个任务无法读取：%1：%2</translation>
    </message>
    <message>
        <source>%1 tasks on the server could not be read, among them %2: %3</source>
        <translation>服务器上有 %1 个任务无法读取，其中包括 %2：%3</translation>
    </message>
    <message>
        <source>The server lists none of %1 synced tasks; nothing was deleted. Press Sync now to delete them here too.</source>
        <translation>服务器未列出 %1 个已同步任务中的任何一个；未删除任何内容。按“立即同步”也在此处删除它们。</translation>
    </message>
    <message>
        <source>The server lists only %1 of %2 synced tasks; nothing was deleted. Press Sync now to delete the other %3 here too.</source>
        <translation>服务器只列出了 %2 个已同步任务中的 %1 个；未删除任何内容。按“立即同步”也在此处删除其余 %3 个。</translation>
    </message>
    <message>
        <source>Writing %1 failed: %2</source>
        <translation>写入 %1 失败：%2</translation>
    </message>
    <message>
        <source>It is larger than 256 KB.</source>
        <translation>它大于 256 KB。</translation>
    </message>
    <message>
        <source>It holds a NUL character.</source>
        <translation>它包含 NUL 字符。</translation>
    </message>
    <message>
        <source>It is not iCalendar text.</source>
        <translation>它不是 iCalendar 文本。</translation>
    </message>
    <message>
        <source>Its task has no UID.</source>
        <translation>其任务没有 UID。</translation>
    </message>
    <message>
        <source>Its UID holds a control character.</source>
        <translation>其 UID 包含控制字符。</translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Sync every</source>
        <translation>同步间隔</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>立即同步</translation>
    </message>
    <message>
        <source>Task list</source>
        <translation>任务列表</translation>
    </message>
    <message>
        <source>Sync status</source>
        <translation>同步状态</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Choose a task list…</source>
        <translation>选择任务列表…</translation>
    </message>
    <message>
        <source>
No secret store: the password is kept for this session.</source>
        <translation>
没有密码存储：密码仅在本次会话中保留。</translation>
    </message>
</context>
<context>
    <name>TaskDescription</name>
    <message>
        <source>==== Reminder Time at: %1 ====</source>
        <translation>==== 提醒时间：%1 ====</translation>
    </message>
    <message>
        <source>==== Description ====</source>
        <translation>==== 说明 ====</translation>
    </message>
    <message>
        <source>ringing</source>
        <translation>正在提醒</translation>
    </message>
    <message>
        <source>reminder at %1</source>
        <translation>提醒时间 %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1；%2</translation>
    </message>
    <message>
        <source>Repeats every day</source>
        <translation>每天重复</translation>
    </message>
    <message>
        <source>Repeats every weekday (Mon–Fri)</source>
        <translation>每个工作日重复（周一至周五）</translation>
    </message>
    <message>
        <source>Repeats every week</source>
        <translation>每周重复</translation>
    </message>
    <message>
        <source>Repeats every month</source>
        <translation>每月重复</translation>
    </message>
    <message>
        <source>Repeats every year</source>
        <translation>每年重复</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>重复（自定义）</translation>
    </message>
</context>
<context>
    <name>TaskFile</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>“%1”不是有效的浮点数</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数</translation>
    </message>
    <message>
        <source>Every task number is in use</source>
        <translation>所有任务编号均已占用</translation>
    </message>
    <message>
        <source>Element does not contain a single text node</source>
        <translation>元素不只包含一个文本节点</translation>
    </message>
    <message>
        <source>
Line: </source>
        <translation>
行：</translation>
    </message>
    <message>
        <source>Item index out of bounds (%1)</source>
        <translation>任务索引超出范围 (%1)</translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Karvel, Version %1</source>
        <translation>Karvel，版本 %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025-2026 by</source>
        <translation>版权所有 (C) 2025-2026</translation>
    </message>
    <message>
        <source>The Karvel team (karvel@example.org)</source>
        <translation>Karvel 团队 (karvel@example.org)</translation>
    </message>
    <message>
        <source>Homepage (%1)</source>
        <translation>主页 (%1)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
</context>
<context>
    <name>TfrmDetail</name>
    <message>
        <source>Create time:</source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Done time:</source>
        <translation>完成时间：</translation>
    </message>
    <message>
        <source>Deleted time:</source>
        <translation>删除时间：</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>自动换行</translation>
    </message>
    <message>
        <source>Remind me at:</source>
        <translation>提醒时间：</translation>
    </message>
    <message>
        <source>Reminder date</source>
        <translation>提醒日期</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>提醒时刻</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>已完成！</translation>
    </message>
    <message>
        <source>Keep it!</source>
        <translation>保留！</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>删除！</translation>
    </message>
    <message>
        <source>Remind me again in</source>
        <translation>稍后再提醒：</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Inner Error:Unknow Open Type</source>
        <translation>内部错误：未知的打开方式</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 分钟</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 分钟</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 分钟</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 分钟</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 小时</translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation>2 小时</translation>
    </message>
    <message>
        <source>5 Hours</source>
        <translation>5 小时</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 天</translation>
    </message>
    <message>
        <source>2 Days</source>
        <translation>2 天</translation>
    </message>
    <message>
        <source>5 Days</source>
        <translation>5 天</translation>
    </message>
    <message>
        <source>7 Days</source>
        <translation>7 天</translation>
    </message>
    <message>
        <source>10 Days</source>
        <translation>10 天</translation>
    </message>
    <message>
        <source>30 Days</source>
        <translation>30 天</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Every weekday (Mon–Fri)</source>
        <translation>每个工作日（周一至周五）</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>每月</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>重复：</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>重复（自定义）</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>HTML File(*.htm)</source>
        <translation>HTML 文件 (*.htm)</translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1 home page</source>
        <translation>%1 主页</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>待办</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Have done it</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>删除！</translation>
    </message>
    <message>
        <source>Export to ...</source>
        <translation>导出到…</translation>
    </message>
    <message>
        <source>&amp;New Item</source>
        <translation>新建任务(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>修改(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>完成(&amp;D)</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>删除(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>恢复(&amp;R)</translation>
    </message>
    <message>
        <source>D&amp;etail</source>
        <translation>详情(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>已完成！</translation>
    </message>
    <message>
        <source>Remind me again in 5 Minutes</source>
        <translation>5 分钟后再提醒我</translation>
    </message>
    <message>
        <source>&amp;New item</source>
        <translation>新建任务(&amp;N)</translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>the tray menu: roll the window up</comment>
        <translation>收起</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>退出(&amp;E)</translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the tray menu: roll the window down</comment>
        <translation>展开</translation>
    </message>
    <message>
        <source>No browser could be started to show the help. The help page is %1</source>
        <translation>无法启动浏览器来显示帮助。帮助页面位于 %1</translation>
    </message>
</context>
<context>
    <name>TfrmOption</name>
    <message>
        <source>Option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Minimize at startup</source>
        <translation>启动时收起</translation>
    </message>
    <message>
        <source>Load Karvel at startup</source>
        <translation>登录时启动 Karvel</translation>
    </message>
    <message>
        <source>Always on the top</source>
        <translation>总在最前</translation>
    </message>
    <message>
        <source>Keep bar when minimizing</source>
        <translation>收起时保留标题栏</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source> Notification </source>
        <translation> 通知方式 </translation>
    </message>
    <message>
        <source>Flash Title </source>
        <translation>标题闪烁</translation>
    </message>
    <message>
        <source>Popup window</source>
        <translation>弹出窗口</translation>
    </message>
    <message>
        <source>Play sound</source>
        <translation>播放声音</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>声音文件</translation>
    </message>
    <message>
        <source>...</source>
        <comment>the button that chooses a sound file</comment>
        <translation>…</translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation>选择声音文件</translation>
    </message>
    <message>
        <source>T</source>
        <comment>the button that tests the sound</comment>
        <translation>试</translation>
    </message>
    <message>
        <source>Test the sound</source>
        <translation>试听声音</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Error of reading of the register</source>
        <translation>无法读取自动启动项</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.mid)</source>
        <translation>声音文件 (*.wav *.mid)</translation>
    </message>
    <message>
        <source>Error of write of the register</source>
        <translation>无法创建自动启动文件夹</translation>
    </message>
    <message>
        <source>Error of write of the register!</source>
        <translation>无法写入自动启动项！</translation>
    </message>
</context>
</TS>
