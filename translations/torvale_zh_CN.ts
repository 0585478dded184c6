<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AutomaticProfiles</name>
    <message>
        <source>Automatic profiles are off until the rules file is fixed.</source>
        <translation>自动配置文件已关闭，直到规则文件被修正。</translation>
    </message>
    <message>
        <source>The mouse&apos;s settings could not be read; no profile was switched to.</source>
        <translation>无法读取鼠标的设置；未切换到任何配置文件。</translation>
    </message>
    <message>
        <source>the settings from before</source>
        <translation>之前的设置</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; does not exist; it was not switched to.</source>
        <translation>配置文件“%1”不存在；未切换到它。</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was not switched to: it was saved from another model.</source>
        <translation>未切换到配置文件“%1”：它保存自另一型号。</translation>
    </message>
</context>
<context>
    <name>AutomaticProfilesDialog</name>
    <message>
        <source>Automatic profiles</source>
        <translation>自动配置文件</translation>
    </message>
    <message>
        <source>&amp;Follow the active application</source>
        <translation>跟随活动的应用程序(&amp;F)</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>&amp;Rules:</source>
        <translation>规则(&amp;R)：</translation>
    </message>
    <message>
        <source>An open application, or type its name</source>
        <translation>选择已打开的应用程序，或输入其名称</translation>
    </message>
    <message>
        <source>Applica&amp;tion:</source>
        <translation>应用程序(&amp;T)：</translation>
    </message>
    <message>
        <source>The settings from before</source>
        <translation>之前的设置</translation>
    </message>
    <message>
        <source>&amp;Profile:</source>
        <translation>配置文件(&amp;P)：</translation>
    </message>
    <message>
        <source>&amp;Default profile:</source>
        <translation>默认配置文件(&amp;D)：</translation>
    </message>
    <message>
        <source>The profile for every application without a rule</source>
        <translation>没有规则的应用程序所使用的配置文件</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>添加(&amp;A)</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>移除(&amp;M)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already has a rule, for the profile &quot;%2&quot;.</source>
        <translation>“%1”已有规则，使用配置文件“%2”。</translation>
    </message>
    <message>
        <source>Remove that rule first to give the application another profile.</source>
        <translation>要为该应用程序指定其他配置文件，请先移除这条规则。</translation>
    </message>
    <message>
        <source>The automatic profiles could not be saved.</source>
        <translation>无法保存自动配置文件。</translation>
    </message>
    <message>
        <source>Nothing was changed; the dialog keeps what you set.</source>
        <translation>未做任何更改；对话框保留了您的设置。</translation>
    </message>
    <message>
        <source>The automatic profiles cannot be set up: there is no profile folder.</source>
        <translation>无法设置自动配置文件：没有配置文件文件夹。</translation>
    </message>
    <message>
        <source>Set HOME, then try again.</source>
        <translation>请设置 HOME 后重试。</translation>
    </message>
    <message>
        <source>The automatic profiles&apos; file cannot be read.</source>
        <translation>无法读取自动配置文件的规则文件。</translation>
    </message>
    <message>
        <source>Automatic profiles stay off until it is fixed.</source>
        <translation>在修复该文件之前，自动配置文件保持关闭。</translation>
    </message>
    <message>
        <source>Start from no rules? The file &quot;%1&quot; is replaced only when you press OK.</source>
        <translation>从空规则开始？只有在您按下“确定”后，文件“%1”才会被替换。</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>the registry refused the change</source>
        <translation>注册表拒绝了此更改</translation>
    </message>
</context>
<context>
    <name>Battery</name>
    <message>
        <source>about %1 h left (%2–%3 h)</source>
        <translation>约剩 %1 小时（%2–%3 小时）</translation>
    </message>
    <message>
        <source>about %1 min left (%2–%3 min)</source>
        <translation>约剩 %1 分钟（%2–%3 分钟）</translation>
    </message>
    <message>
        <source>about %1 h to full (%2–%3 h)</source>
        <translation>约 %1 小时充满（%2–%3 小时）</translation>
    </message>
    <message>
        <source>about %1 min to full (%2–%3 min)</source>
        <translation>约 %1 分钟充满（%2–%3 分钟）</translation>
    </message>
</context>
<context>
    <name>BatteryWindow</name>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>No readings yet</source>
        <translation>尚无读数</translation>
    </message>
    <message>
        <source>Last 24 hours</source>
        <translation>最近 24 小时</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>最近 7 天</translation>
    </message>
</context>
<context>
    <name>BatteryWindowModule</name>
    <message>
        <source>The Battery window cannot be opened: its part of Torvale is missing or cannot be loaded. Installing Torvale again should bring it back.</source>
        <translation>无法打开电池窗口：Torvale 的这一部分缺失或无法加载。重新安装 Torvale 应可将其恢复。</translation>
    </message>
</context>
<context>
    <name>FocusWatcher</name>
    <message>
        <source>automatic profiles are not available on this desktop</source>
        <translation>此桌面不支持自动配置文件</translation>
    </message>
</context>
<context>
    <name>FormZEP</name>
    <message>
        <source>DPI Level</source>
        <translation>DPI 档位数</translation>
    </message>
    <message>
        <source>LED effect</source>
        <translation>灯效</translation>
    </message>
    <message>
        <source>Lift-off distance</source>
        <translation>静默高度</translation>
    </message>
    <message>
        <source>Mouse button %1</source>
        <translation>鼠标按键 %1</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>DPI level colour</source>
        <translation>DPI 档位颜色</translation>
    </message>
    <message>
        <source>Battery level</source>
        <translation>电量</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充电中</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Resize the window</source>
        <translation>调整窗口大小</translation>
    </message>
    <message>
        <source>Picture of the mouse, its six buttons numbered</source>
        <translation>鼠标示意图，六个按键已编号</translation>
    </message>
    <message>
        <source>Picture of the VEL Strata Core, its buttons numbered</source>
        <translation>VEL Strata Core 示意图，按键已编号</translation>
    </message>
    <message>
        <source>Picture of the VEL Strata 4K, its buttons numbered</source>
        <translation>VEL Strata 4K 示意图，按键已编号</translation>
    </message>
    <message>
        <source>%p% charging</source>
        <translation>%p% 充电中</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>State : </source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Effect : </source>
        <translation>效果：</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>Breath</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>Color : </source>
        <translation>颜色：</translation>
    </message>
    <message>
        <source>DPI Level : </source>
        <translation>DPI 档位数：</translation>
    </message>
    <message>
        <source>Key Settings</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>Polling Rate :</source>
        <translation>回报率：</translation>
    </message>
    <message>
        <source>Debounce Time : </source>
        <translation>消抖时间：</translation>
    </message>
    <message>
        <source>Lift Off : </source>
        <translation>静默高度：</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Angle Snap : </source>
        <translation>直线修正：</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <source>Motion Sync : </source>
        <translation>运动同步：</translation>
    </message>
    <message>
        <source>Battery : </source>
        <translation>电量：</translation>
    </message>
    <message>
        <source>Reset progress</source>
        <translation>恢复出厂设置进度</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>出厂设置</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Unknown (%1)</source>
        <translation>未知（%1）</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>已开启</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>No Device Found!</source>
        <translation>未找到设备！</translation>
    </message>
    <message>
        <source>Resetting…</source>
        <translation>正在恢复出厂设置…</translation>
    </message>
    <message>
        <source>Mouse disconnected</source>
        <translation>未连接鼠标</translation>
    </message>
    <message>
        <source>Mouse asleep or off</source>
        <translation>鼠标已休眠或关闭</translation>
    </message>
    <message>
        <source>DPI btn Error</source>
        <translation>切换 DPI 档位失败</translation>
    </message>
    <message>
        <source>DPI Trackbar Error</source>
        <translation>设置 DPI 失败</translation>
    </message>
    <message>
        <source>DPI Level Error</source>
        <translation>设置 DPI 档位数失败</translation>
    </message>
    <message>
        <source>DPI Color Error</source>
        <translation>设置 DPI 档位颜色失败</translation>
    </message>
    <message>
        <source>At Least One Left Key</source>
        <translation>至少需要保留一个左键</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>设置失败</translation>
    </message>
    <message>
        <source>Are You Sure ? </source>
        <translation>确定要恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Reset OK</source>
        <translation>已恢复出厂设置</translation>
    </message>
    <message>
        <source>Reset Error</source>
        <translation>恢复出厂设置失败</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>保存配置文件</translation>
    </message>
    <message>
        <source>The mouse did not answer; no profile was saved.</source>
        <translation>鼠标无响应，未保存配置文件。</translation>
    </message>
    <message>
        <source>The profile could not be saved.</source>
        <translation>无法保存配置文件。</translation>
    </message>
    <message>
        <source>Load profile</source>
        <translation>加载配置文件</translation>
    </message>
    <message>
        <source>Load the profile &quot;%1&quot; onto the mouse?</source>
        <translation>将配置文件“%1”加载到鼠标？</translation>
    </message>
    <message>
        <source>%1; no profile was saved.</source>
        <translation>%1；未保存配置文件。</translation>
    </message>
    <message>
        <source>Opens the list of functions for the mouse button numbered beside it in the picture.</source>
        <translation>打开功能列表，为图中与旁边编号对应的鼠标按键选择功能。</translation>
    </message>
    <message>
        <source>How often the mouse reports its movement to the computer; drag the handle to change it.</source>
        <translation>鼠标向电脑报告移动的频率（回报率）；拖动滑块即可更改。</translation>
    </message>
    <message>
        <source>How long the mouse waits for a button&apos;s contact to settle before it counts a click, one of its five settings A to E; drag the handle to change it.</source>
        <translation>消抖时间：按键触点稳定后鼠标才计为一次点击的等待时间，共 A 至 E 五档；拖动滑块即可更改。</translation>
    </message>
    <message>
        <source>The mouse stops tracking as soon as it is lifted slightly.</source>
        <translation>鼠标稍一抬起即停止追踪。</translation>
    </message>
    <message>
        <source>The mouse keeps tracking when it is lifted a little higher.</source>
        <translation>鼠标抬得稍高时仍继续追踪。</translation>
    </message>
    <message>
        <source>Straightens slightly wavy lines drawn by hand into straight ones.</source>
        <translation>将手绘时略有抖动的线条修正为直线。</translation>
    </message>
    <message>
        <source>Turns the mouse&apos;s light on or off.</source>
        <translation>打开或关闭鼠标的灯光。</translation>
    </message>
    <message>
        <source>The light stays lit evenly.</source>
        <translation>灯光保持常亮。</translation>
    </message>
    <message>
        <source>The light fades slowly in and out.</source>
        <translation>灯光缓慢地渐亮渐暗。</translation>
    </message>
    <message>
        <source>How many DPI levels the mouse&apos;s DPI button steps through, 1 to 7.</source>
        <translation>鼠标 DPI 按键循环切换的 DPI 档位数，1 至 7。</translation>
    </message>
    <message>
        <source>Makes DPI level %1 the current one.</source>
        <translation>将 DPI 档位 %1 设为当前档位。</translation>
    </message>
    <message>
        <source>The current level&apos;s DPI; drag the handle to change it.</source>
        <translation>当前档位的 DPI；拖动滑块即可更改。</translation>
    </message>
    <message>
        <source>Opens a menu to save the mouse&apos;s settings as a profile or to load one.</source>
        <translation>打开菜单，可将鼠标设置保存为配置文件，或加载配置文件。</translation>
    </message>
    <message>
        <source>Looks for the mouse again and reads all its settings.</source>
        <translation>重新查找鼠标并读取其全部设置。</translation>
    </message>
    <message>
        <source>Returns the mouse to its factory settings, after asking.</source>
        <translation>询问后将鼠标恢复出厂设置。</translation>
    </message>
    <message>
        <source>Matches the mouse&apos;s reports to the computer&apos;s polling, for smoother movement at a little delay.</source>
        <translation>使鼠标的报告与电脑的轮询同步，移动更平滑，但略有延迟。</translation>
    </message>
    <message>
        <source>This model always keeps motion sync on; it cannot be switched off.</source>
        <translation>此型号始终开启运动同步，无法关闭。</translation>
    </message>
    <message>
        <source>The colour of DPI level %1; click to choose another.</source>
        <translation>DPI 档位 %1 的颜色；点击可选择其他颜色。</translation>
    </message>
    <message>
        <source>The current DPI level&apos;s colour; click to choose another.</source>
        <translation>当前 DPI 档位的颜色；点击可选择其他颜色。</translation>
    </message>
    <message>
        <source>&amp;Save profile…</source>
        <translation>保存配置文件(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Load profile…</source>
        <translation>加载配置文件(&amp;L)…</translation>
    </message>
    <message>
        <source>Mouse does not answer properly</source>
        <translation>鼠标应答异常</translation>
    </message>
    <message>
        <source>The reset was sent and the mouse accepted it, but it did not come back.</source>
        <translation>恢复出厂设置命令已发送并被鼠标接受，但鼠标之后没有重新连接。</translation>
    </message>
    <message>
        <source>How much charge the mouse&apos;s battery has left. Double-click for its history.</source>
        <translation>鼠标电池的剩余电量。双击查看电量历史。</translation>
    </message>
    <message>
        <source>&amp;Automatic profiles…</source>
        <translation>自动配置文件(&amp;A)…</translation>
    </message>
</context>
<context>
    <name>KWinFocusWatcher</name>
    <message>
        <source>cannot reach KWin: no session bus (%1)</source>
        <translation>无法连接 KWin：没有会话总线（%1）</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1 is not on the session bus</source>
        <translation>无法连接 KWin：会话总线上没有 %1</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1 is taken on this connection</source>
        <translation>无法连接 KWin：此连接上的 %1 已被占用</translation>
    </message>
    <message>
        <source>cannot reach KWin: $XDG_RUNTIME_DIR is not set</source>
        <translation>无法连接 KWin：未设置 $XDG_RUNTIME_DIR</translation>
    </message>
    <message>
        <source>cannot reach KWin: cannot write its script in %1: %2</source>
        <translation>无法连接 KWin：无法在 %1 中写入其脚本：%2</translation>
    </message>
    <message>
        <source>its script did not start</source>
        <translation>其脚本没有启动</translation>
    </message>
    <message>
        <source>cannot reach KWin: %1</source>
        <translation>无法连接 KWin：%1</translation>
    </message>
    <message>
        <source>cannot write its script: %1</source>
        <translation>无法写入其脚本：%1</translation>
    </message>
    <message>
        <source>KWin did not load its script</source>
        <translation>KWin 没有加载其脚本</translation>
    </message>
</context>
<context>
    <name>KeyMenu</name>
    <message>
        <source>Left Key</source>
        <translation>左键</translation>
    </message>
    <message>
        <source>Right Key</source>
        <translation>右键</translation>
    </message>
    <message>
        <source>Middle Key</source>
        <translation>中键</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Roll Up</source>
        <translation>向上滚动</translation>
    </message>
    <message>
        <source>Roll Down</source>
        <translation>向下滚动</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>DPI+</source>
        <translation>DPI+</translation>
    </message>
    <message>
        <source>DPI-</source>
        <translation>DPI-</translation>
    </message>
    <message>
        <source>DPI Loop</source>
        <translation>DPI 循环</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>播放器</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Previous Song</source>
        <translation>上一曲</translation>
    </message>
    <message>
        <source>Next Song</source>
        <translation>下一曲</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Volume+</source>
        <translation>音量+</translation>
    </message>
    <message>
        <source>Volume-</source>
        <translation>音量-</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Calculator</source>
        <translation>计算器</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>资源管理器</translation>
    </message>
    <message>
        <source>Home Page</source>
        <translation>主页</translation>
    </message>
    <message>
        <source>Polling Rate+</source>
        <translation>回报率+</translation>
    </message>
    <message>
        <source>Polling Rate-</source>
        <translation>回报率-</translation>
    </message>
    <message>
        <source>Polling Rate Loop</source>
        <translation>回报率循环</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>多媒体</translation>
    </message>
    <message>
        <source>Polling Rate</source>
        <translation>回报率</translation>
    </message>
</context>
<context>
    <name>LiveMouse</name>
    <message>
        <source>The profile &quot;%1&quot; cannot be loaded; nothing was written.</source>
        <translation>无法加载配置文件“%1”，未写入任何内容。</translation>
    </message>
    <message>
        <source>The %1 is asleep or off; the profile &quot;%2&quot; was not loaded.</source>
        <translation>%1 已休眠或关闭，未加载配置文件“%2”。</translation>
    </message>
    <message>
        <source>Wake the mouse with a click or a move, then load the profile again.</source>
        <translation>请点击或移动鼠标将其唤醒，然后重新加载配置文件。</translation>
    </message>
    <message>
        <source>No mouse to load the profile &quot;%1&quot; onto.</source>
        <translation>未连接鼠标，无法加载配置文件“%1”。</translation>
    </message>
    <message>
        <source>This profile is for the %1. Write what the %2 can take of it?</source>
        <translation>此配置文件属于 %1。是否写入 %2 支持的部分？</translation>
    </message>
    <message>
        <source>%1; the profile &quot;%2&quot; was not loaded.</source>
        <translation>%1；未加载配置文件“%2”。</translation>
    </message>
    <message>
        <source>The mouse is gone; the profile &quot;%1&quot; was not loaded.</source>
        <translation>鼠标已断开，未加载配置文件“%1”。</translation>
    </message>
    <message>
        <source>The mouse did not answer; the profile &quot;%1&quot; was not loaded.</source>
        <translation>鼠标无响应，未加载配置文件“%1”。</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was loaded only in part.</source>
        <translation>配置文件“%1”仅部分加载。</translation>
    </message>
    <message>
        <source>The mouse already holds the profile &quot;%1&quot;; nothing was written.</source>
        <translation>鼠标已是配置文件“%1”的设置，无需更改。</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was loaded.</source>
        <translation>配置文件“%1”已加载。</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>MouseBusy</name>
    <message>
        <source>the mouse is busy: another Torvale program is using it</source>
        <translation>鼠标正忙：另一个 Torvale 程序正在使用它</translation>
    </message>
</context>
<context>
    <name>MouseNotOpened</name>
    <message>
        <source>the open failed and the HID library gave no reason</source>
        <translation>打开失败，HID 库未给出原因</translation>
    </message>
    <message>
        <source>its command interface (USB interface 2) is not listed</source>
        <translation>未列出其命令接口（USB 接口 2）</translation>
    </message>
    <message>
        <source>Plug the mouse in again, close any other program that uses it, and try again.</source>
        <translation>请重新插入鼠标，关闭其他正在使用它的程序，然后重试。</translation>
    </message>
    <message>
        <source>The %1 was found through its receiver (USB %2) but cannot be opened.</source>
        <translation>已通过接收器找到 %1（USB %2），但无法打开。</translation>
    </message>
    <message>
        <source>The %1 was found on its cable (USB %2) but cannot be opened.</source>
        <translation>已通过有线连接找到 %1（USB %2），但无法打开。</translation>
    </message>
    <message>
        <source>The udev rule %1 lets the user at the seat open the mouse; the torvale package installs it as %2. Without the package, copy it to /etc/udev/rules.d. Then run: %3 &amp;&amp; %4</source>
        <translation>udev 规则 %1 允许本机当前登录的用户打开鼠标；torvale 软件包会将其安装为 %2。未安装该软件包时，请将其复制到 /etc/udev/rules.d。然后运行：%3 &amp;&amp; %4</translation>
    </message>
</context>
<context>
    <name>Profile</name>
    <message>
        <source>the current level %1 is above the level count %2</source>
        <translation>当前档位 %1 超出了档位数 %2</translation>
    </message>
    <message>
        <source>At Least One Left Key: one button must keep &quot;Left Key&quot;</source>
        <translation>至少需要保留一个左键：必须有一个按键设为“左键”</translation>
    </message>
    <message>
        <source>a fraction</source>
        <translation>小数</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>对象</translation>
    </message>
    <message>
        <source>a list</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>a null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>布尔值</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>字符串</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>must be an object, not %1</source>
        <translation>必须是对象，而不是%1</translation>
    </message>
    <message>
        <source>must be a list, not %1</source>
        <translation>必须是列表，而不是%1</translation>
    </message>
    <message>
        <source>must be a whole number, not %1</source>
        <translation>必须是整数，而不是%1</translation>
    </message>
    <message>
        <source>must be true or false, not %1</source>
        <translation>必须是 true 或 false，而不是%1</translation>
    </message>
    <message>
        <source>must be a string, not %1</source>
        <translation>必须是字符串，而不是%1</translation>
    </message>
    <message>
        <source>must be %1</source>
        <translation>必须是 %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>%1 is outside %2 to %3</source>
        <translation>%1 超出范围 %2 至 %3</translation>
    </message>
    <message>
        <source>%1 Hz is not a rate the %2 offers (%3)</source>
        <translation>%2 不支持 %1 Hz 回报率（可选：%3）</translation>
    </message>
    <message>
        <source>the mouse has debounce rows A to E only</source>
        <translation>鼠标的消抖时间只有 A 至 E 档</translation>
    </message>
    <message>
        <source>has %1 levels, not %2</source>
        <translation>有 %1 个档位，应为 %2 个</translation>
    </message>
    <message>
        <source>has %1 buttons, not %2</source>
        <translation>有 %1 个按键，应为 %2 个</translation>
    </message>
    <message>
        <source>given twice</source>
        <translation>重复给出</translation>
    </message>
    <message>
        <source>polling rate</source>
        <translation>回报率</translation>
    </message>
    <message>
        <source>debounce time</source>
        <translation>消抖时间</translation>
    </message>
    <message>
        <source>lift-off distance</source>
        <translation>静默高度</translation>
    </message>
    <message>
        <source>angle snapping</source>
        <translation>直线修正</translation>
    </message>
    <message>
        <source>motion sync</source>
        <translation>运动同步</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>DPI levels</source>
        <translation>DPI 档位</translation>
    </message>
    <message>
        <source>button functions</source>
        <translation>按键功能</translation>
    </message>
    <message>
        <source>%1: already held</source>
        <translation>%1：无需更改</translation>
    </message>
    <message>
        <source>%1: written</source>
        <translation>%1：已写入</translation>
    </message>
    <message>
        <source>%1: refused by the mouse</source>
        <translation>%1：鼠标拒绝</translation>
    </message>
    <message>
        <source>%1: refused by the mouse, which holds</source>
        <translation>%1：鼠标拒绝，鼠标保存的是</translation>
    </message>
    <message>
        <source>%1: not verified, the mouse stopped answering</source>
        <translation>%1：未确认，鼠标已无响应</translation>
    </message>
    <message>
        <source>%1: not reached</source>
        <translation>%1：未执行</translation>
    </message>
    <message>
        <source>%1: not written:</source>
        <translation>%1：未写入：</translation>
    </message>
    <message>
        <source>1 setting already held</source>
        <translation>1 项设置无需更改</translation>
    </message>
    <message>
        <source>%1 settings already held</source>
        <translation>%1 项设置无需更改</translation>
    </message>
    <message>
        <source>line %1: not valid JSON</source>
        <translation>第 %1 行：不是有效的 JSON</translation>
    </message>
    <message>
        <source>%1 DPI is above this model&apos;s %2</source>
        <translation>%1 DPI 超出此型号的上限 %2</translation>
    </message>
    <message>
        <source>%1 DPI is below the lowest, %2</source>
        <translation>%1 DPI 低于下限 %2</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1：</translation>
    </message>
    <message>
        <source>the document</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>profile format</source>
        <translation>配置文件格式</translation>
    </message>
    <message>
        <source>profile version</source>
        <translation>配置文件版本</translation>
    </message>
    <message>
        <source>model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>LED state</source>
        <translation>灯光状态</translation>
    </message>
    <message>
        <source>LED effect</source>
        <translation>灯效</translation>
    </message>
    <message>
        <source>number of DPI levels</source>
        <translation>DPI 档位数</translation>
    </message>
    <message>
        <source>current DPI level</source>
        <translation>当前 DPI 档位</translation>
    </message>
    <message>
        <source>list of DPI levels</source>
        <translation>DPI 档位列表</translation>
    </message>
    <message>
        <source>level %1:</source>
        <translation>档位 %1：</translation>
    </message>
    <message>
        <source>colour of level %1:</source>
        <translation>档位 %1 的颜色：</translation>
    </message>
    <message>
        <source>button %1:</source>
        <translation>按键 %1：</translation>
    </message>
</context>
<context>
    <name>ProfileQuoted</name>
    <message>
        <source>profile: %1: %2</source>
        <translation>配置文件：%1：%2</translation>
    </message>
    <message>
        <source>profile: %1: larger than %2 MiB, not a profile</source>
        <translation>配置文件：%1：大于 %2 MiB，不是配置文件</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a rate in Hz or &quot;Unknown (N)&quot;</source>
        <translation>“%1”既不是以 Hz 为单位的回报率，也不是“Unknown (N)”</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a debounce letter A to E</source>
        <translation>“%1”不是消抖时间的档位字母（A 至 E）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not &quot;low&quot; or &quot;high&quot;</source>
        <translation>“%1”不是“low”或“high”</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not &quot;static&quot; or &quot;breath&quot;</source>
        <translation>“%1”不是“static”或“breath”</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a colour #RRGGBB</source>
        <translation>“%1”不是 #RRGGBB 格式的颜色</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a button function</source>
        <translation>“%1”不是按键功能</translation>
    </message>
    <message>
        <source>profile: %1: not a regular file (a pipe, a device or a socket)</source>
        <translation>配置文件：%1：不是普通文件（而是管道、设备或套接字）</translation>
    </message>
    <message>
        <source>%1, not %2</source>
        <translation>%1，而不是 %2</translation>
    </message>
    <message>
        <source>%1, not %2;</source>
        <translation>%1，而不是 %2；</translation>
    </message>
    <message>
        <source>line %1 of %2: not valid JSON</source>
        <translation>第 %1 行（%2）：不是有效的 JSON</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot;</source>
        <translation>未知的键“%1”</translation>
    </message>
</context>
<context>
    <name>SwayFocusWatcher</name>
    <message>
        <source>cannot reach sway at %1: the path is too long</source>
        <translation>无法连接 %1 处的 sway：路径过长</translation>
    </message>
    <message>
        <source>cannot reach sway at %1: %2</source>
        <translation>无法连接 %1 处的 sway：%2</translation>
    </message>
</context>
<context>
    <name>TrayCompanion</name>
    <message>
        <source>No mouse</source>
        <translation>未连接鼠标</translation>
    </message>
    <message>
        <source>%1 asleep or off</source>
        <translation>%1 已休眠或关闭</translation>
    </message>
    <message>
        <source>%1: resetting</source>
        <translation>%1：正在恢复出厂设置</translation>
    </message>
    <message>
        <source>%1: %2 %, charging</source>
        <translation>%1：%2%，充电中</translation>
    </message>
    <message>
        <source>%1: %2 %</source>
        <translation>%1：%2%</translation>
    </message>
    <message>
        <source>%1 battery low: %2 %</source>
        <translation>%1 电量低：%2%</translation>
    </message>
    <message>
        <source>%1 battery critically low: %2 %</source>
        <translation>%1 电量严重不足：%2%</translation>
    </message>
    <message>
        <source>%1 fully charged</source>
        <translation>%1 已充满</translation>
    </message>
    <message>
        <source>Torvale is still running in the tray; quit it from the tray icon&apos;s menu.</source>
        <translation>Torvale 仍在托盘中运行；请从托盘图标的菜单退出。</translation>
    </message>
    <message>
        <source>No saved profiles</source>
        <translation>没有已保存的配置文件</translation>
    </message>
    <message>
        <source>The autostart entry could not be written: %1</source>
        <translation>无法写入自启动项：%1</translation>
    </message>
    <message>
        <source>The autostart entry could not be removed: %1</source>
        <translation>无法删除自启动项：%1</translation>
    </message>
    <message>
        <source>The preferences could not be saved: %1</source>
        <translation>无法保存首选项：%1</translation>
    </message>
    <message>
        <source>&amp;Show Torvale</source>
        <translation>显示 Torvale(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Profiles</source>
        <translation>配置文件(&amp;P)</translation>
    </message>
    <message>
        <source>Start with the &amp;desktop</source>
        <translation>登录时自动启动(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>Level &amp;%1: %2 DPI</source>
        <translation>档位 &amp;%1：%2 DPI</translation>
    </message>
    <message>
        <source>%1 does not answer properly</source>
        <translation>%1 应答异常</translation>
    </message>
    <message>
        <source>%1: battery level unknown, charging</source>
        <translation>%1：电量未知，正在充电</translation>
    </message>
    <message>
        <source>%1: battery level unknown</source>
        <translation>%1：电量未知</translation>
    </message>
    <message>
        <source>DPI btn Error</source>
        <translation>切换 DPI 档位失败</translation>
    </message>
    <message>
        <source>Follow the active &amp;application</source>
        <translation>跟随活动应用程序(&amp;A)</translation>
    </message>
    <message>
        <source>No automatic profile active</source>
        <translation>没有生效的自动配置文件</translation>
    </message>
    <message>
        <source>Automatic profile: %1</source>
        <translation>自动配置文件：%1</translation>
    </message>
    <message>
        <source>The rules file could not be written: %1</source>
        <translation>无法写入规则文件：%1</translation>
    </message>
    <message>
        <source>Following the active application on %1</source>
        <translation>正在 %1 上跟随活动应用程序</translation>
    </message>
    <message>
        <source>&amp;Battery…</source>
        <translation>电池(&amp;B)…</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>the battery&apos;s level, then the time left</comment>
        <translation>%1，%2</translation>
    </message>
</context>
<context>
    <name>WindowSeams</name>
    <message>
        <source>Profiles (*.json)</source>
        <translation>配置文件 (*.json)</translation>
    </message>
</context>
<context>
    <name>X11FocusWatcher</name>
    <message>
        <source>cannot connect to the X11 display %1</source>
        <translation>无法连接 X11 显示 %1</translation>
    </message>
    <message>
        <source>the X11 display did not answer</source>
        <translation>X11 显示没有应答</translation>
    </message>
</context>
</TS>
